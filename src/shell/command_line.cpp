/*
 * Turns the program's arguments into a CommandLine and builds the texts that explain them. Parsing
 * prints nothing and opens no file: a bad argument ends it at once with the reason in the error
 * field. It checks the form of the arguments, not their meaning, so a --set name passes unchecked
 * until RunBatch applies it; when that fails, RunBatch asks NearestControlsText for a hint. The
 * help and the hint both walk the controls of a default-constructed ParametersControls, so they
 * follow the model's list and defaults, while the captions come from a table kept here. No state
 * is kept between calls.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "circuit/parameters_model.h"

// The first argument picks the mode, so --help, --version and --batch count only in first place,
// or right after a leading --spice. Fields read before an error keep their values, so a caller has
// to look at error before trusting the rest.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    cl.help = true;
    return cl;
  }
  if (!args.empty() && args[0] == "--version") {
    cl.version = true;
    return cl;
  }
  if (args.empty() || args[0] != "--batch") {
    // Window mode: "vorn [--spice] [netlist [t]]"; further arguments are ignored.
    if (!args.empty() && args[0] == "--spice") {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      if (rest.empty()) {
        cl.error = "--spice precisa de um netlist SPICE";
        return cl;
      }
      if (rest[0] == "--batch") {
        // The batch branch needs --batch first but takes --spice anywhere after it, so the option
        // moves to the end: "--spice --batch a.cir" is parsed as "--batch a.cir --spice".
        rest.push_back("--spice");
        return ParseCommandLine(rest);
      }
      cl = ParseCommandLine(rest);
      cl.spice = true;
      return cl;
    }
    // Only a double dash marks an option; a name such as "-x.net" is taken as the netlist, here
    // and in batch mode.
    if (!args.empty() && args[0].starts_with("--")) {
      cl.error = "opção desconhecida: " + args[0];
      return cl;
    }
    if (!args.empty()) {
      cl.netlist = args[0];
      cl.netlistGiven = true;
    }
    if (args.size() >= 2) cl.terminate = args[1] == "t";
    return cl;
  }
  cl.batch = true;
  // Starts after --batch. An option with a value takes the next argument through ++i, whatever it
  // looks like, so that argument is never read as an option itself. A repeated option keeps its
  // last value, except --set, which adds up in order.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--set") {
      if (i + 1 >= args.size()) {
        cl.error = "--set precisa de CONTROLE=VALOR";
        return cl;
      }
      const std::string& kv = args[++i];
      // The first "=" splits, so a value may hold others: "Etabela=a=b.tab" gives the name
      // "Etabela" and the value "a=b.tab". An empty value passes; an empty name does not.
      const size_t eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) {
        cl.error = "--set precisa de CONTROLE=VALOR: " + kv;
        return cl;
      }
      cl.sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else if (a == "--spice") {
      cl.spice = true;
    } else if (a == "--ignore-command") {
      cl.ignoreCommand = true;
    } else if (a == "--png") {
      if (i + 1 >= args.size()) {
        cl.error = "--png precisa de um nome de arquivo";
        return cl;
      }
      cl.png = args[++i];
    } else if (a == "--stability" || a == "--compare" || a == "--steps" || a == "--column" ||
               a == "--reference") {
      // An empty value is refused because the checks after the loop read an empty field as "option
      // not given".
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        cl.error = a + " precisa de um valor";
        return cl;
      }
      // The last branch stands for --reference without testing for it: an option added to the
      // condition above needs its own branch here too, or its value lands in reference.
      std::string& value = a == "--stability" ? cl.stability
                           : a == "--compare" ? cl.compare
                           : a == "--steps"   ? cl.steps
                           : a == "--column"  ? cl.column
                                              : cl.reference;
      value = args[++i];
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      cl.error = "opção desconhecida: " + a;
      return cl;
    } else if (!cl.netlistGiven) {
      cl.netlist = a;
      cl.netlistGiven = true;
    } else {
      cl.error = "mais de um netlist: " + a;
      return cl;
    }
  }
  // Comes before the netlist check at the end, since this mode has no netlist and would be refused
  // there.
  if (!cl.stability.empty()) {
    if (cl.netlistGiven || !cl.compare.empty())
      cl.error = "--stability desenha só as regiões: sem netlist nem --compare";
    else if (cl.png.empty())
      cl.error = "--stability precisa de --png ARQUIVO";
    return cl;
  }
  if (cl.compare.empty() && (!cl.steps.empty() || !cl.column.empty() || !cl.reference.empty())) {
    cl.error = "--steps, --column e --reference só valem com --compare";
    return cl;
  }
  // Tests the flag and not the text, because an empty netlist argument is allowed.
  if (!cl.netlistGiven) cl.error = "--batch precisa de um netlist";
  return cl;
}

const char* const kUsageText =
    "Uso: vorn [NETLIST [t]]\n"
    "       abre as janelas; o NETLIST é analisado quando a janela principal aparece,\n"
    "       e com t o programa termina depois da análise.\n"
    "     vorn --batch NETLIST [--set CONTROLE=VALOR]... [--ignore-command] [--png ARQUIVO]\n"
    "          [--spice]\n"
    "       analisa o NETLIST sem janelas, com as mensagens na saída padrão.\n"
    "     vorn --spice NETLIST [t]\n"
    "       lê o NETLIST como netlist SPICE (como os de extensão .sp, .spice, .cir e .ckt):\n"
    "       a tradução NOME.vorn.net é salva ao lado dele e analisada.\n"
    "     vorn --batch NETLIST --compare MÉTODOS [--steps PASSOS] [--column NOME]\n"
    "          [--reference MÉTODO[@PASSO]] [--png ARQUIVO]\n"
    "       compara os MÉTODOS (BE,FE,TRAP,GEAR1..GEAR8,ADMO1..ADMO5) em cada passo com uma\n"
    "       análise de referência; tabela de erros em NOME.cmp.\n"
    "     vorn --batch --stability MÉTODOS --png ARQUIVO\n"
    "       desenha as regiões de estabilidade absoluta dos MÉTODOS no plano hλ.\n"
    "     vorn --version\n"
    "       mostra a versão do programa.\n"
    "Código de saída: 0 análise terminada com sucesso, 1 análise sem sucesso ou interrompida,\n"
    "2 uso incorreto; 130 e 143 para o programa parado por SIGINT (Ctrl+C) ou SIGTERM, em lote\n"
    "ou com janelas.\n";

namespace {

struct ControlCaption {
  const char* name;
  const char* caption;  // as the parameters window "Análise" shows it
};

// One row for every control SetParameterControl accepts (ControlsHelpText's test checks it).
constexpr ControlCaption kCaptions[] = {
    {"Etempo", "Tempo final"},
    {"Epasso", "Passo (fixo)"},
    {"Einterno", "Passos internos"},
    {"RGmetodo", "Método: 0 \"Backward\" de Euler, 1 \"Forward\" de Euler, 2 Trapézios, "
                 "3 Gear, 4 Adams-Moulton"},
    {"Eordem", "Ordem para Gear ou Adams"},
    {"CBUIC", "Usar condições iniciais"},
    {"CBBE", "Capacitores B. E. em vez de F. E."},
    {"CBbbe", "Capacitor B sempre B. E."},
    {"Etolg", "Mínimo pivot inicial"},
    {"Etole", "Tolerância"},
    {"EG1", "Fator multiplicando dt na análise com cond. iniciais (UIC)"},
    {"EG0", "Gcapacitor e Rindutor no cálculo do ponto de operação"},
    {"Einicio", "Aproximação inicial para Newton-Raphson"},
    {"CBgdiodo", "Montar condutor em // com diodos"},
    {"EGdiodo", "Condutor em // com diodos"},
    {"Efaixa", "Faixa de valores a usar em randomizações"},
    {"Etabela", "Salvar tabela no arquivo"},
    {"CBcbecbc", "Montar Cbe e Cbc em transistores bipolares"},
    {"Ecbc0", "Cbc"},
    {"Ecbe0", "Cbe"},
    {"CBcdiodo", "Montar capacitor em // com diodos"},
    {"Ecdiodo", "Capacitor em // com diodos"},
    {"CBcmos", "Montar Cgs e Cgd em transistores MOS"},
    {"CBsaturado", "Considerar transistores MOS na saturação para capacitâncias"},
    {"CBusargmin", "Usar \"gmin stepping\""},
    {"Egmininicial", "Valor inicial de gmin"},
    {"Egminfinal", "Valor final de gmin"},
    {"Efatorgmin", "Fator dividindo gmin"},
    {"Efatorgminmin", "Fator divisor mínimo"},
    {"CBgminpar", "Colocar gmin em // com não lineares"},
    {"CBfontegmin", "Colocar também fonte -vmédia.gmin no N"},
    {"CBgminnos", "Colocar gmin de todos os nós para terra"},
    {"CBtodos", "Colocar também em nós que convergiram"},
    {"CBdetalhes", "Listar operações"},
    {"CBoutrosauxilios", "Tentar outros auxílios quando estes falharem"},
    {"CBlistarprimeira", "Listar soluções da análise #"},
    {"Eanalise", "Número da análise a listar"},
};

// Exact match, case included. A control without a row gets "", so its help line shows only the
// name and the default.
const char* CaptionOf(std::string_view name) {
  for (const ControlCaption& c : kCaptions)
    if (name == c.name) return c.caption;
  return "";
}

// The cast is needed because tolower is undefined for negative values, which the bytes of accented
// letters have where char is signed.
char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// Edits (insertions, deletions, replacements) from a to b, in any case.
size_t EditDistance(std::string_view a, std::string_view b) {
  // A single row of the edit table is kept: after pass i, row[j] is the distance from the first i
  // characters of a to the first j of b. For "ab" and "b" the row goes {0,1}, {1,1}, {2,1}, giving
  // 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before row[j] is overwritten, as the next column needs it as its diagonal.
      const size_t up = row[j];
      const size_t change = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      // In order: keep or replace the character, delete it from a, insert the one from b.
      row[j] = std::min({change, up + 1, row[j - 1] + 1});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string ControlsHelpText() {
  const ParametersControls defaults;
  std::string text = "Controles de --set CONTROLE=VALOR (janela \"Análise\"), com o valor "
                     "padrão (caixas de marcar: 1 ou 0; os números são lidos como os do netlist, "
                     "com sufixos: 1m = 0.001, 1u = 1e-6, 2k = 2000):\n";
  for (const ParameterControlValue& c : ParameterControlValues(defaults)) {
    std::string name = c.name;
    // Pads to 17 columns, one more than the longest name in kCaptions; max keeps a longer name
    // from being cut, though it would then touch its caption.
    name.resize(std::max(name.size(), size_t(17)), ' ');
    text += "  " + name + CaptionOf(c.name) + " (padrão: " + c.value + ")\n";
  }
  return text;
}

// The first pass finds the smallest distance and the second gathers every control at it, so ties
// are all named, in the model's order. "etempo" is at distance 0 from "Etempo" but not equal to
// it, so it still gets the hint.
std::string NearestControlsText(const std::string& name) {
  const ParametersControls defaults;
  const std::vector<ParameterControlValue> controls = ParameterControlValues(defaults);
  // The largest size_t, so the first distance measured always replaces it.
  size_t best = std::string::npos;
  for (const ParameterControlValue& c : controls) {
    if (name == c.name) return "";
    best = std::min(best, EditDistance(name, c.name));
  }
  std::string nearest;
  for (const ParameterControlValue& c : controls) {
    if (EditDistance(name, c.name) != best) continue;
    if (!nearest.empty()) nearest += ", ";
    nearest += c.name;
  }
  return "vorn: " + name + " não é um controle; os mais próximos: " + nearest +
         " (vorn --help lista todos)\n";
}
