/*
 * Feeds small SPICE decks to the translator and checks the VORN netlist and the Portuguese log
 * that come back. Most decks live in memory: a map stands in for the disk, and the translator
 * reads the deck and its includes through one callback. Decks that can be translated are compared
 * line by line and then handed to VORN's own reader, while decks that cannot must be refused with
 * a message and an empty netlist. Number parsing, expressions and file names are checked directly.
 * The last test alone uses real files, in a scratch folder under the system's temporary directory.
 */
#include "spice/spice_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../circuit/reader_fixture.h"
#include "foundation/message_log.h"
#include "spice/spice_expression.h"

namespace {

// Decks held in memory, by path; the deck itself is "deck.cir".
struct Decks {
  // Keys are normalized paths, since the reader looks up the normalized form: an entry stored as
  // "lab/sub/../x.inc" would never be found. Entries stay between calls, so a test that needs a
  // clean set takes a new Decks.
  std::map<std::string, std::string> files;
  SpiceTranslation Translate(const std::string& body, const std::string& path = "deck.cir") {
    files[path] = "titulo do deck\n" + body;
    const SpiceFileReader read = [this](const std::string& p, std::string& text, std::string& why) {
      // Normalizing folds the steps up that nested includes make: "lab/sub/../models/extra.inc"
      // becomes "lab/models/extra.inc", the key in the map.
      const auto it = files.find(std::filesystem::path(p).lexically_normal().string());
      if (it == files.end()) {
        // The reason given here comes back in parentheses in the log; the test of a missing
        // include looks for it.
        why = "arquivo inexistente";
        return false;
      }
      text = it->second;
      return true;
    };
    return TranslateSpiceDeck(path, read);
  }
};

// Ends every line with a newline, so a searched text that holds no newline must lie within a
// single log line and cannot match across two.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// The translation must be a netlist that VORN's reader takes whole.
void ExpectReadable(const SpiceTranslation& t) {
  // The first line is cut off before reading because it holds the deck's title, which is free
  // text. The assertion on the newline returns from this helper only, so the calling test goes on
  // after it fails.
  NetlistRead read;
  const size_t firstLine = t.netlist.find('\n');
  ASSERT_NE(firstLine, std::string::npos);
  EXPECT_TRUE(read.Read(t.netlist.substr(firstLine + 1))) << t.netlist << read.LastLine();
}

// One deck that must translate, with what to look for in the result. The lists need not be
// complete: lines of the translation that are not named here are not reported.
struct MappedCase {
  const char* what;
  const char* deck;
  // Compared as text, number format included, and in any order. In the F and H case Vs a b turns
  // into Vs a n_2, with H1's control branch from n_2 to n_1 and F1's from n_1 to b, so that one
  // current passes through all three.
  std::vector<const char*> netlistLines;  // each must be a line of the translation
  // Matched as parts of log lines; an empty list leaves only the checks made for every case. The
  // closing count is traced by hand: with .options RELTOL and NOPAGE, .global, .print, .plot,
  // .save, .probe, .nodeset and the .control block, 9 items are left out, and v1 and r1 are the 2
  // translated lines.
  std::vector<const char*> logParts;      // each must be in the log
};

const std::vector<MappedCase> kMapped = {
    {"passives with suffixes and IC=",
     "r1 a 0 4.7k\nc1 a b 10n ic=2\nl1 b 0 1mh IC=1m\n.op\n",
     {"R1 a 0 4700", "C1 a b 1e-08 IC=2", "L1 b 0 0.001 IC=0.001", ".OP"},
     {"linha 2: r1 a 0 4.7k -> R1 a 0 4700", "linha 5: .op -> .OP"}},
    {"sources with SPICE's defaults, from the .tran step and final time",
     "v1 a 0 5\nv2 b 0 dc 2 ac 1\nv3 c 0 sin(1 2)\nv4 d 0 pulse(0 1)\nv5 e 0 exp(0 1)\n"
     "i1 0 f pwl(0 0 1m 1 2m 0)\nv6 g 0 sffm(0 1 1k 2)\nr1 a b 1\nr2 c d 1\nr3 e f 1\nr4 f g 1\n"
     ".tran 1u 10m\n",
     {"V1 a 0 DC 5", "V2 b 0 DC 2", "V3 c 0 SIN 1 2 100 0 0 0",
      "V4 d 0 PULSE 0 1 0 1e-06 1e-06 0.01 0.01", "V5 e 0 EXP 0 1 0 1e-06 1e-06 1e-06",
      "I1 0 f PWL 0 0 0.001 1 0.002 0", "V6 g 0 SFFM 0 1 1000 2 100", ".TRAN 0.01 1e-06 TRAP 1"},
     {}},
    {"a waveform beside a DC value: the waveform counts",
     "v1 a 0 dc 1 sin(0 1 1k)\nr1 a 0 1\n.tran 1u 1m\n",
     {"V1 a 0 SIN 0 1 1000 0 0 0"},
     {"valor DC 1 sem equivalente no VORN (o ponto de operação usa a forma de onda em t=0, 0): "
      "ignorado"}},
    {"a DC value equal to the waveform's at t=0 loses nothing",
     "v1 a 0 dc 1 pulse(1 0 1m)\nr1 a 0 1\n.tran 1u 2m\n",
     {"V1 a 0 PULSE 1 0 0.001 1e-06 1e-06 0.002 0.002"},
     {"Tradução: 3 linhas traduzidas, 0 itens sem equivalente ignorados."}},
    {"controlled sources: gains and POLY(1)",
     "r1 a 0 1\ne1 b 0 a 0 10\ng1 c 0 a 0 1m\ne2 d 0 poly(1) a 0 1 2 3\ng2 e 0 poly(1) a 0 0.5\n"
     "r2 b 0 1\nr3 c 0 1\nr4 d 0 1\nr5 e 0 1\nv1 a 0 1\n",
     {"E1 b 0 a 0 10", "G1 c 0 a 0 0.001", "E2 d 0 a 0 1 2 3", "G2 e 0 a 0 0.5 0"},
     {}},
    {"F and H: a short in series with the controlling V source",
     "vs a b 0\nv1 a 0 1\nr1 b 0 1k\nf1 c 0 vs 2\nh1 d 0 poly(1) vs 0 100\nr2 c 0 1\nr3 d 0 1\n",
     {"Vs a n_2 DC 0", "F1 c 0 n_1 b 2", "H1 d 0 n_2 n_1 0 100"},
     {"nó n_1 = ramo de controle de F1 em série com Vs"}},
    {"K after every inductor",
     "k1 l1 l2 0.9\nl1 a 0 1m\nl2 b 0 4m\nv1 a 0 1\nr1 b 0 1\n",
     {"K1 L1 L2 0.9"},
     {"linha 2: k1 l1 l2 0.9 -> K1 L1 L2 0.9"}},
    {"the diode's IS, N, area and RS",
     ".model dm d(is=1e-14 n=2 rs=10 cjo=2p)\nd1 a k dm 2\nv1 a 0 1\nr1 k 0 1k\n",
     {"R1_rs a d1_a 5", "D1 d1_a k 2e-14 0.0517298515718"},
     {"parâmetro CJO do modelo DM sem equivalente no VORN: ignorado",
      "nó d1_a = anodo interno de D1 (RS)"}},
    {"a diode without RS is one line",
     ".model dm d\nd1 a 0 dm\nv1 a 0 1\n",
     {"D1 a 0 1e-14 0.0258649257859"},
     {}},
    {"the bipolar transistor's BF, BR, IS, VAF; a substrate node; RB left out",
     ".model q2n2222 npn(is=1e-14 bf=100 br=1 vaf=50 rb=10)\nq1 c b e s q2n2222\n"
     "q2 c b e q2n2222\n.model qp pnp\nq3 c b e qp\nv1 c 0 5\nv2 b 0 0.7\nr1 e 0 1k\nr2 s 0 1\n",
     {"Q1 c b e NPN 0.990099009901 0.5 1.01e-14 0.0258649257859 2e-14 0.0258649257859 50",
      "Q3 c b e PNP 0.990099009901 0.5 1.01e-16 0.0258649257859 2e-16 0.0258649257859 1e+30"},
     {"parâmetro RB do modelo Q2N2222 sem equivalente no VORN: ignorado",
      "nó de substrato s sem equivalente no VORN: ignorado"}},
    {"the MOS transistor's level-1 parameters: K = KP/2, L - 2 LD, PMOS threshold positive",
     ".model nm nmos(level=1 kp=100u vto=0.7 lambda=0.02 gamma=0.4 phi=0.7 ld=0.1u kf=1e-25)\n"
     ".model pm pmos(vto=-0.9 tox=20n)\nm1 d g 0 0 nm l=2u w=10u ad=1p\nm2 d g vdd vdd pm\n"
     "vdd vdd 0 5\nvg g 0 2\nr1 d 0 1k\n",
     {"M1 d g 0 0 NMOS L=1.8e-06 W=1e-05 5e-05 0.7 0.02 0.4 0.7 1e-07",
      "M2 d g vdd vdd PMOS L=0.0001 W=0.0001 5.17971569954e-05 0.9 0 0 0.6 0"},
     {"parâmetro KF do modelo NM sem equivalente no VORN: ignorado",
      "parâmetro AD de m1 sem equivalente no VORN: ignorado"}},
    {".tran with start, maximum step and UIC",
     "v1 a 0 1\nr1 a 0 1\n.tran 1u 1m 0.2m 0.5u uic\n",
     {".TRAN 0.001 1e-06 TRAP 1 UIC"},
     {"início da tabela 0.0002 s sem equivalente no VORN: a tabela começa em t=0",
      "passo máximo 5e-07 s sem equivalente no VORN (passo fixo): ignorado"}},
    {".ac names the source of the AC magnitude; .dc with two sweeps",
     "vin a 0 dc 0 ac 2 45\nr1 a b 1k\nib 0 b 1m\n.ac dec 10 1 1meg\n.dc vin 0 5 0.1 ib 0 1m 0.5m\n",
     {".AC Vin DEC 10 1 1000000", ".DC Vin 0 5 0.1 Ib 0 0.001 0.0005"},
     {"magnitude AC 2 sem equivalente no VORN", "fase AC 45° sem equivalente no VORN",
      "linha 5: .ac dec 10 1 1meg -> .AC Vin DEC 10 1 1000000"}},
    {".param expressions, subcircuit parameters by default and by instance",
     ".param r0=1k ratio={2**3}\n.subckt div top bot params: rr={r0}\nra top mid {rr}\n"
     "rb mid bot {rr*ratio}\n.ends\nv1 in 0 1\nx1 in 0 div\nx2 in 0 div params: rr=50\n",
     {"R_1 in n_1 1000", "R_2 n_1 0 8000", "R_3 in n_2 50", "R_4 n_2 0 400"},
     {".param: r0 = 1000, ratio = 8 (avaliado na tradução)",
      "instância x2 do subcircuito div (linha 3)", "linha 4 (em x1): ra top mid {rr} -> R_1 in n_1 1000",
      "nome trocado: elemento R_1 = x1.ra", "nome trocado: nó n_1 = x1.mid"}},
    {"temperature: .options TEMP and TNOM, .temp; kT/q in the models",
     ".options temp=100 tnom=27\n.model dm d\nd1 a 0 dm\nv1 a 0 1\n",
     {"D1 a 0 1e-14 0.0321555790672"},
     {"modelo DM: correntes de saturação não corrigidas de TNOM=27 °C para 100 °C"}},
    {".temp sets the temperature too",
     ".temp 0\n.model dm d(n=1)\nd1 a 0 dm\nv1 a 0 1\n",
     {"D1 a 0 1e-14 0.0235382458052"},
     {"temperatura 0 °C"}},
    {"left out with a note: options, .global, .control, outputs, unknown commands",
     ".options reltol=1e-4 nopage\n.global vcc\nv1 vcc 0 1\nr1 vcc 0 1\n.print tran v(1)\n"
     ".plot dc v(1)\n.save all\n.probe\n.nodeset v(vcc)=1\n.control\nrun\nplot v(1)\n.endc\n"
     ".end\nthis line is never read\n",
     {"V1 vcc 0 DC 1"},
     {"opção RELTOL sem equivalente no VORN: ignorada", "opção NOPAGE sem equivalente no VORN: ignorada",
      ".global ignorado", ".print ignorado", ".plot ignorado", ".save ignorado", ".probe ignorado",
      "comando .nodeset sem equivalente no VORN: ignorado",
      "bloco .control ... .endc ignorado",
      "Tradução: 2 linhas traduzidas, 9 itens sem equivalente ignorados."}},
    {".meas and .four with the translation's names; .step onto VORN's steps",
     ".subckt cell p\nr1 p mid 1k\nr2 mid 0 1k\n.ends\nvs in 0 dc 1 ac 1 pulse(0 1 0)\n"
     "x1 in cell\n.param rv=1k\nrload in 0 {rv}\nc1 in 0 1u\n.tran 1u 1m\n.ac dec 5 1 1k\n"
     ".meas tran vm max v(x1.mid) from=0.1m\n.meas tran im avg i(vs)\n"
     ".meas ac g max vdb(x1.mid,0)\n.four 1k v(in) V(in,X1.MID)\n.step dec param rv 1k 100k 5\n",
     {".MEAS tran vm max v(n_1) from=0.1m", ".MEAS tran im avg i(Vs)", ".MEAS ac g max dB(n_1,0)",
      ".FOUR 1k v(in) v(in,n_1)", ".STEP Rload DEC 5 1000 100000"},
     {"-> .STEP Rload DEC 5 1000 100000"}},
    {".step of an element, linear or by list",
     "v1 a 0 1\nr1 a 0 1k\n.op\n.step r1 1k 3k 1k\n", {".STEP R1 LIN 1000 3000 1000"}, {}},
    {".step by list", "v1 a 0 1\nr1 a 0 1k\n.op\n.step v1 list 1 2 5\n", {".STEP V1 LIST 1 2 5"}, {}},
    {"names: ground words, long and odd names renamed, continuations and comments",
     "vsupply_main very_long_node_name gnd 5 ; the supply\n+ \nrload very_long_node_name GND\n"
     "+ 1k $ the load\n",
     {"V_1 n_1 0 DC 5", "Rload n_1 0 1000"},
     {"nome trocado: nó n_1 = very_long_node_name", "nome trocado: elemento V_1 = vsupply_main"}},
};

// Runs each case of the table with fresh decks. A refused deck stops the whole test, since its
// netlist has nothing to compare; a missing line or log part is reported and the loop goes on.
TEST(SpiceImport, EveryMappedLineBecomesVornLines) {
  for (const MappedCase& c : kMapped) {
    SCOPED_TRACE(c.what);
    Decks decks;
    const SpiceTranslation t = decks.Translate(c.deck);
    const std::string log = Joined(t.log);
    ASSERT_TRUE(t.ok) << log;
    // The newlines on both sides make the match a whole line: "R1 a 0 1" does not pass for "R1 a 0
    // 1000". The one put before the netlist lets its first line match as well.
    for (const char* line : c.netlistLines)
      EXPECT_NE(("\n" + t.netlist).find(std::string("\n") + line + "\n"), std::string::npos)
          << line << "\n" << t.netlist;
    for (const char* part : c.logParts) EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
    EXPECT_TRUE(t.log.back().starts_with("Tradução: ")) << t.log.back();
    // The text comparisons cover only the lines named in the case; this catches any other line
    // that VORN's reader would reject.
    ExpectReadable(t);
  }
}

// Elements inside a subcircuit get new names when it is expanded, so the header has to tell which
// is which. Here x1's r1 becomes R_1, and its port a becomes the outer node n.
TEST(SpiceImport, TheMapOfNamesIsAtTheTopAsComments) {
  Decks decks;
  const SpiceTranslation t = decks.Translate(
      ".subckt cell a\nr1 a 0 1k\n.ends\nx1 n cell\nv1 n 0 1\n.tran 1u 1m\n");
  ASSERT_TRUE(t.ok) << Joined(t.log);
  EXPECT_TRUE(t.netlist.starts_with("titulo do deck\n* Traduzido pelo VORN de deck.cir"))
      << t.netlist;
  // The map entry has to come before the element it explains.
  EXPECT_LT(t.netlist.find("* elemento R_1 = x1.r1\n"), t.netlist.find("\nR_1 n 0 1000\n"));
  // The deck has no .end line, yet the translation closes with one.
  EXPECT_TRUE(t.netlist.ends_with(".TRAN 0.001 1e-06 TRAP 1\n.END\n")) << t.netlist;
}

TEST(SpiceImport, IncludeAndLibAreReadRelativeToTheFileThatNamesThem) {
  Decks decks;
  // Both sections define d1n with different saturation currents, so the result shows which one was
  // read: 2e-14 from "diodes", 9 from "other".
  decks.files["lab/models/parts.lib"] =
      "* a library\n.lib diodes\n.model d1n d(is=2e-14)\n.endl\n.lib other\n.model d1n d(is=9)\n.endl\n";
  decks.files["lab/sub/cell.inc"] = ".include ../models/extra.inc\nr1 a 0 1k\n";
  decks.files["lab/models/extra.inc"] = "r2 a 0 2k\n";
  const SpiceTranslation t = decks.Translate(
      ".lib models/parts.lib diodes\n.include sub/cell.inc\nd1 a 0 d1n\nv1 a 0 1\n",
      "lab/deck.cir");
  const std::string log = Joined(t.log);
  ASSERT_TRUE(t.ok) << log;
  // Stops at the space after 2e-14 because the thermal voltage follows on the same line and is not
  // the point here.
  EXPECT_NE(t.netlist.find("\nD1 a 0 2e-14 "), std::string::npos) << t.netlist;
  EXPECT_NE(t.netlist.find("\nR1 a 0 1000\n"), std::string::npos);
  EXPECT_NE(t.netlist.find("\nR2 a 0 2000\n"), std::string::npos);
  EXPECT_NE(log.find("cell.inc, linha 2: r1 a 0 1k -> R1 a 0 1000"), std::string::npos) << log;

  // An include that cannot be read refuses the whole deck, even though the r1 line after it is
  // valid. The message gives the line of the .include, the name as written and the reader's
  // reason.
  Decks missing;
  const SpiceTranslation m = missing.Translate(".include nowhere.inc\nr1 a 0 1\n");
  EXPECT_FALSE(m.ok);
  EXPECT_NE(Joined(m.log).find("linha 2: arquivo nowhere.inc não pôde ser lido (arquivo inexistente)"),
            std::string::npos)
      << Joined(m.log);

  // A file that includes itself would never end; a limit on the includes must turn it into a
  // refusal.
  Decks loop;
  loop.files["a.inc"] = ".include a.inc\n";
  const SpiceTranslation l = loop.Translate(".include a.inc\n");
  EXPECT_FALSE(l.ok);
  EXPECT_NE(Joined(l.log).find("arquivos incluídos demais"), std::string::npos);
}

// A deck body without its title, and a part of the message its refusal must log.
struct RefusalCase {
  const char* deck;
  const char* message;
};

// Where leaving something out would change what the circuit means, the translation must stop
// rather than note it and go on as it does for an ignored option.
TEST(SpiceImport, DecksWhoseMeaningCannotBeKeptEndWithAMessage) {
  const std::vector<RefusalCase> cases = {
      {"v1 a 0 ac 1\nv2 b 0 ac 1\nr1 a b 1\n.ac dec 10 1 1k\n",
       "linha 5: .ac com 2 fontes com valor AC (o VORN excita uma só): o netlist não pode ser traduzido."},
      {"r1 a 0 1\n.ac dec 10 1 1k\n", ".ac sem fonte com valor AC"},
      {"b1 a 0 v=sin(time)\n", "linha 2: fonte B (comportamental) sem equivalente no VORN"},
      {"t1 a 0 b 0 z0=50 td=1n\n", "linha de transmissão sem equivalente no VORN"},
      {"o1 a 0 b 0 lossy\n", "linha de transmissão sem equivalente no VORN"},
      {"a1 in out amp\n", "modelo XSPICE (linha A) sem equivalente no VORN"},
      {"j1 d g s jmod\n", "transistor JFET/MESFET sem equivalente no VORN"},
      {"s1 a 0 c 0 swm\n", "chave com .model sem equivalente no VORN"},
      {"r1 a 0 1\n.meas tran d deriv v(a) at=1m\n", "medida DERIV sem equivalente no VORN"},
      {"r1 a 0 1\n.meas tran m max v(nowhere)\n", "o nó nowhere não está no netlist"},
      {"r1 a 0 1\n.meas ac p max vp(a)\n", "variável vp(…) sem equivalente no VORN"},
      {"r1 a 0 1\n.meas tran m max i(r1)\n", "i(r1): não é uma fonte V do netlist"},
      {"r1 a 0 1\n.meas op m max v(a)\n", ".meas pede TRAN, AC ou DC, o nome e a medida"},
      {"r1 a 0 1\n.four 1k v(b)\n", "o nó b não está no netlist"},
      {".param r=1k\nr1 a 0 {r}\nr2 a 0 {r}\n.step param r 1 2 1\n",
       ".step do parâmetro r: o VORN varia um elemento, e r não é o valor de um só resistor"},
      {"r1 a 0 1\n.step rx 1 2 1\n", ".step: rx não é um elemento do netlist"},
      {"e1 a 0 poly(2) b 0 c 0 0 1 1\n", "POLY de mais de uma variável de controle"},
      {"e1 a 0 value={v(b)*2}\n", "fonte controlada por expressão (VALUE)"},
      {"d1 a 0 nomodel\n", "modelo de diodo nomodel não definido"},
      {".model m3 nmos(level=3)\nm1 d g 0 0 m3\n", "modelo MOS M3 de nível 3 sem equivalente no VORN"},
      {"x1 a b nosuch\n", "subcircuito nosuch não definido"},
      {".subckt s a b\nr1 a b 1\n.ends\nx1 a s\n", "o subcircuito s tem 2 nós e a instância 1"},
      {".subckt loop a\nx1 a loop\n.ends\nx1 n loop\n", "subcircuitos aninhados demais"},
      {".subckt open a\nr1 a 0 1\n", ".subckt open sem .ends"},
      {"f1 a 0 vnone 2\nr1 a 0 1\n", "F1: a fonte de controle vnone não é uma fonte V do netlist"},
      {"k1 l1 l9 0.5\nl1 a 0 1m\n", "K1: o indutor l9 não está no netlist"},
      {".func f(x) {x*2}\n", ".func (funções definidas pelo usuário) sem equivalente no VORN"},
      {"v1 a 0 1\nr1 a 0 1\n.dc temp 0 100 10\n", "varredura da temperatura sem equivalente no VORN"},
      {"v1 a 0 1\n.dc vx 0 1 0.1\n", ".dc: vx não é uma fonte V ou I nem um resistor do netlist"},
      {"r1 a 0 {undefined*2}\n", "valor \"{undefined*2}\" inválido (parâmetro undefined não definido)"},
      {"r1 a 0 0\n", "resistor de 0 ohm"},
      {"v1 a 0 sin(1)\n", "SIN pede de 2 a 6 valores"},
      {"v1 a 0 pwl(0 1 1m)\n", "PWL pede pares de tempo e valor"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.deck);
    Decks decks;
    const SpiceTranslation t = decks.Translate(c.deck);
    const std::string log = Joined(t.log);
    EXPECT_FALSE(t.ok);
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    // Each refusal carries this ending, whatever its cause, so the user sees that no translation
    // came out of it.
    EXPECT_NE(log.find("o netlist não pode ser traduzido."), std::string::npos) << log;
    EXPECT_TRUE(t.log.back().starts_with("Tradução recusada: ")) << t.log.back();
    // No partial netlist may be left behind that a caller could run by mistake.
    EXPECT_TRUE(t.netlist.empty());
  }
}

TEST(SpiceImport, NumbersAndExpressions) {
  // Knows no names, for expressions that must fail by themselves and not for want of a parameter.
  const auto none = [](const std::string&) -> std::optional<double> { return std::nullopt; };
  // Suffixes ignore case, and the longer ones must be tried before "m": 1meg is 1e6 and 10mil is
  // 10 × 25.4e-6 = 254e-6, while 2m is 2e-3. Unit letters are passed over, both after a suffix
  // (3pF) and without one (5V).
  const std::vector<std::pair<const char*, double>> numbers = {
      {"1k", 1e3}, {"4.7u", 4.7e-6}, {"1meg", 1e6}, {"1MEG", 1e6}, {"2m", 2e-3}, {"10mil", 254e-6},
      {"1e-3", 1e-3}, {"3pF", 3e-12}, {"5V", 5}, {"-2.5", -2.5}, {".5", 0.5}, {"1g", 1e9}};
  for (const auto& [text, value] : numbers) EXPECT_DOUBLE_EQ(*ParseSpiceNumber(text), value) << text;
  EXPECT_FALSE(ParseSpiceNumber("abc"));
  // Digits after a suffix are refused, not dropped: 1k2 must not be read as 1000.
  EXPECT_FALSE(ParseSpiceNumber("1k2"));
  std::string why;
  const auto lookup = [](const std::string& name) -> std::optional<double> {
    if (name == "r") return 1000.0;
    return std::nullopt;
  };
  // Powers group from the right: 2**3**2 is 2**9 = 512, where grouping from the left would give
  // 64. Suffixes hold inside expressions too, so r*1k with r = 1000 gives 1e6.
  const std::vector<std::pair<const char*, double>> expressions = {
      {"1+2*3", 7}, {"(1+2)*3", 9}, {"2**3**2", 512}, {"2^3", 8}, {"-r/2", -500}, {"r*1k", 1e6},
      {"sqrt(16)+max(1,2)", 6}, {"ln(exp(2))", 2}, {"pwr(2,10)", 1024}, {"abs(-3)", 3}};
  for (const auto& [text, value] : expressions) {
    const auto v = EvaluateSpiceExpression(text, lookup, why);
    // Ends the test before the empty result would be dereferenced, and shows the evaluator's
    // reason.
    ASSERT_TRUE(v) << text << ": " << why;
    EXPECT_DOUBLE_EQ(*v, value) << text;
  }
  // Division by zero must fail with a reason, not give an infinity that would end up in the
  // netlist as a value.
  EXPECT_FALSE(EvaluateSpiceExpression("1/0", none, why));
  EXPECT_EQ(why, "divisão por zero");
  EXPECT_FALSE(EvaluateSpiceExpression("(1+2", none, why));
  EXPECT_FALSE(EvaluateSpiceExpression("foo(1)", none, why));
  EXPECT_EQ(why, "função foo desconhecida");
}

// Only the last extension of the file name counts, in any case. A bare "cir", or a folder called
// x.cir, does not make a deck, and neither does the .vorn.net name that a translation gets.
TEST(SpiceImport, FileNames) {
  for (const char* name : {"a.sp", "b.SPICE", "dir.x/c.cir", "d.CKT"}) EXPECT_TRUE(IsSpiceDeckName(name)) << name;
  for (const char* name : {"a.net", "cir", "x.cir/deck", "a.spx", "a.vorn.net"})
    EXPECT_FALSE(IsSpiceDeckName(name)) << name;
  EXPECT_EQ(SpiceTranslationName("lab/amp.cir"), "lab/amp.vorn.net");
  // The dot in the folder's name is not an extension: cutting at the last dot of the whole path
  // would give "lab.vorn.net".
  EXPECT_EQ(SpiceTranslationName("lab.v2/amp"), "lab.v2/amp.vorn.net");
}

// Goes through the disk with ImportSpiceDeck: one good deck, one that is refused and one that does
// not exist, all writing to the same log. The checks on the last log line must therefore come
// right after the import they belong to.
TEST(SpiceImport, ImportWritesTheTranslationBesideTheDeckOnlyWhenItSucceeds) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn_spice_import_test";
  // Clears what an interrupted run may have left: an old bad.vorn.net would make the check that no
  // file was written fail.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The stream is a temporary, destroyed at the end of the statement, so the file is written out
  // and closed before the import opens it.
  std::ofstream((dir / "good.sp").string()) << "t\nr1 a 0 1k\nv1 a 0 1\n.op\n";
  std::ofstream((dir / "bad.sp").string()) << "t\nb1 a 0 v=1\n";
  MessageLog log;
  std::string translated;
  ASSERT_TRUE(ImportSpiceDeck((dir / "good.sp").string(), log, translated));
  EXPECT_EQ(translated, (dir / "good.vorn.net").string());
  std::ifstream in(translated);
  std::string first;
  std::getline(in, first);
  // The deck's title is kept as the first line of the translation.
  EXPECT_EQ(first, "t");
  EXPECT_EQ(log.Lines().front(), "Importando netlist SPICE " + (dir / "good.sp").string() + ":");
  EXPECT_EQ(log.Lines().back(), "Netlist traduzido salvo em " + translated + ".");
  EXPECT_FALSE(ImportSpiceDeck((dir / "bad.sp").string(), log, translated));
  // A refused deck must leave no file beside it, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.vorn.net"));
  EXPECT_FALSE(ImportSpiceDeck((dir / "absent.sp").string(), log, translated));
  EXPECT_NE(Joined(log.Lines()).find("absent.sp não pôde ser lido"), std::string::npos);
  EXPECT_TRUE(log.Lines().back().starts_with("Tradução recusada: ")) << log.Lines().back();
  std::filesystem::remove_all(dir);
}

}  // namespace
