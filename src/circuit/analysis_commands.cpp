/*
 * Turns the text of an .OP or .DC line into a checked command record, and later gives the values
 * of a sweep by index. ReadAnalysisCommand splits the line into words, echoes them to the log and
 * passes each group of four to ReadSweep. The caller's record is written after the last check has
 * passed, so a refused line leaves it as it was. PointsOf serves both the limit check and
 * DcPointCount, so the size accepted is also the size that is run.
 */
#include "circuit/analysis_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "circuit/command_words.h"
#include "circuit/number_text.h"
#include "foundation/message_log.h"

namespace {

using command_words::kWordRoom;
using command_words::SameWord;
using command_words::SplitWords;
using command_words::Upper;

// A number of the netlist as a whole word: "0.35", "-5", "1e-3", "100k", "5V".
bool ReadNumber(const char* word, double& value) {
  const NumberText number = ReadNumberText(word);
  // Written even when the word is refused, so the result must be tested before the value is used.
  value = number.value;
  return number.read && !number.strayText && *number.end == '\0' && std::isfinite(value);
}

constexpr int kMostWords = 9;  // one more than the longest command, to count a wrong one

void Echo(const char* word, const char (&words)[kMostWords][kWordRoom], int count,
          MessageLog& log) {
  // Each word takes at most kWordRoom bytes with its leading space, and the extra 16 hold the
  // command word and the terminator.
  char text[kMostWords * kWordRoom + 16];
  int at = std::snprintf(text, sizeof text, "%s", word);
  for (int i = 0; i < count && i < kMostWords; ++i)
    at += std::snprintf(text + at, sizeof text - size_t(at), " %s", words[i]);
  log.log_message("%s", text);
}

// Number of points of a sweep as a real, so that an absurd one is refused before it is
// counted in a whole number.
double PointsOf(const DcSweep& s) {
  // The 1e-9 makes up for a quotient that rounds just below a whole number: 0.3 / 0.1 gives
  // 2.9999999999999996, which would lose the last of the 4 points. The step must not be zero;
  // ReadSweep sees to that.
  return std::floor((s.stop - s.start) / s.step + 1e-9) + 1;
}

bool ReadSweep(const char* word, const char (*fields)[kWordRoom], std::string_view element,
               MessageLog& log, DcSweep& sweep) {
  // Checks the word as it stands in the line, since fields[0] is a copy bounded by kWordRoom.
  if (!ElementNameFits(word, element, log)) return false;
  // Cut to the element names' room, as the reader reads them.
  const size_t length = std::min(std::strlen(fields[0]), sizeof sweep.element - 1);
  std::memcpy(sweep.element, fields[0], length);
  sweep.element[length] = '\0';
  sweep.element[0] = Upper(sweep.element[0]);
  double* values[] = {&sweep.start, &sweep.stop, &sweep.step};
  for (int i = 0; i < 3; ++i)
    if (!ReadNumber(fields[1 + i], *values[i])) {
      log.log_message("Valor inválido no comando %s: %s.", word, fields[1 + i]);
      return false;
    }
  if (sweep.step == 0) {
    log.log_message("Passo nulo no comando %s para %s.", word, sweep.element);
    return false;
  }
  // A negative product means that the step leads away from stop, as in 5 to 0 by 0.1. Equal start
  // and stop give 0 and pass, as a sweep of one point.
  if ((sweep.stop - sweep.start) * sweep.step < 0) {
    log.log_message("O passo %g do comando %s não leva %s de %g a %g.", sweep.step, word,
                    sweep.element, sweep.start, sweep.stop);
    return false;
  }
  return true;
}

}  // namespace

bool ElementNameFits(const char* word, std::string_view name, MessageLog& log) {
  if (name.size() <= size_t(kElementNameLimit)) return true;
  log.log_message("Nome \"%.*s\" em %s com %d caracteres: o limite é de %d caracteres.",
                  int(name.size()), name.data(), word, int(name.size()), kElementNameLimit);
  return false;
}

// The cast relies on a sweep that passed the kMaxDcPoints check.
long DcPointCount(const DcSweep& sweep) { return long(PointsOf(sweep)); }

double DcValue(const DcSweep& sweep, long i) {
  // Multiplying by i, instead of adding the step repeatedly, keeps rounding errors from piling up.
  // For 0 to 1 by 0.3 the last value is 0.9, too far from stop to be replaced by it.
  const double value = sweep.start + double(i) * sweep.step;
  if (i == DcPointCount(sweep) - 1 && std::fabs(value - sweep.stop) <= 1e-9 * std::fabs(sweep.step))
    return sweep.stop;
  // A sweep across zero reaches it, not the rounding left of start + i·step (-0.3 + 3·0.1).
  if (i > 0 && std::fabs(value) <= 1e-9 * std::fabs(sweep.step)) return 0;
  return value;
}

CommandRead ReadAnalysisCommand(const char* word, const char* rest, int line, MessageLog& log,
                                OperatingPointCommand& op, DcCommand& dc) {
  const bool isOp = SameWord(word, ".OP");
  const bool isDc = SameWord(word, ".DC");
  if (!isOp && !isDc) return CommandRead::kOther;
  char words[kMostWords][kWordRoom] = {};
  const int count = SplitWords(rest, words);
  Echo(word, words, count, log);
  if (isOp) {
    if (count != 0) {
      log.log_message("Número errado de parâmetros no comando %s. Lidos %d e deviam ser 0.", word,
                      count);
      return CommandRead::kRefused;
    }
    op.found = true;
    op.line = line;
    return CommandRead::kRead;
  }
  if (count != 4 && count != 8) {
    log.log_message("Número errado de parâmetros no comando %s. Lidos %d e deviam ser 4 ou 8.",
                    word, count);
    return CommandRead::kRefused;
  }
  // Filled on the side, so that an error in the second sweep does not leave half a command in dc.
  DcCommand read;
  read.found = true;
  read.line = line;
  read.sweeps = count / 4;
  double total = 1;
  for (int s = 0; s < read.sweeps; ++s) {
    if (!ReadSweep(word, words + 4 * s, command_words::WordAt(rest, 4 * s), log,
                   read.sweep[size_t(s)]))
      return CommandRead::kRefused;
    total *= PointsOf(read.sweep[size_t(s)]);
  }
  // Written as a negated <= so that a NaN is refused too. Sweeps of 51 and 2,001 points make
  // 102,051 and are refused, though each alone would pass.
  if (!(total <= double(kMaxDcPoints))) {
    log.log_message("O comando %s pede %g pontos; o programa só aceita até %ld.", word, total,
                    kMaxDcPoints);
    return CommandRead::kRefused;
  }
  dc = read;
  return CommandRead::kRead;
}

const char* CommandLayout(const char* word) {
  // An empty layout means a known command without fields, unlike the nullptr for an unknown word.
  if (SameWord(word, ".OP")) return "";
  if (SameWord(word, ".DC")) return "e###e###";
  // ".STEP element LIN|DEC|OCT|LIST values…" (up to 50 values).
  if (SameWord(word, ".STEP")) return "et##################################################";
  return nullptr;
}
