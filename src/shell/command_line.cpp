#include "shell/command_line.h"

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
    // Window mode: "vorn [netlist [t]]"; further arguments are ignored.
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
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--set") {
      if (i + 1 >= args.size()) {
        cl.error = "--set precisa de CONTROLE=VALOR";
        return cl;
      }
      const std::string& kv = args[++i];
      const size_t eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) {
        cl.error = "--set precisa de CONTROLE=VALOR: " + kv;
        return cl;
      }
      cl.sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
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
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        cl.error = a + " precisa de um valor";
        return cl;
      }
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
  if (!cl.netlistGiven) cl.error = "--batch precisa de um netlist";
  return cl;
}

const char* const kUsageText =
    "Uso: vorn [NETLIST [t]]\n"
    "       abre as janelas; o NETLIST é analisado quando a janela principal aparece,\n"
    "       e com t o programa termina depois da análise.\n"
    "     vorn --batch NETLIST [--set CONTROLE=VALOR]... [--ignore-command] [--png ARQUIVO]\n"
    "       analisa o NETLIST sem janelas, com as mensagens na saída padrão.\n"
    "     vorn --batch NETLIST --compare MÉTODOS [--steps PASSOS] [--column NOME]\n"
    "          [--reference MÉTODO[@PASSO]] [--png ARQUIVO]\n"
    "       compara os MÉTODOS (BE,FE,TRAP,GEAR1..GEAR8,ADMO1..ADMO5) em cada passo com uma\n"
    "       análise de referência; tabela de erros em NOME.cmp.\n"
    "     vorn --batch --stability MÉTODOS --png ARQUIVO\n"
    "       desenha as regiões de estabilidade absoluta dos MÉTODOS no plano hλ.\n"
    "     vorn --version\n"
    "       mostra a versão do programa.\n"
    "Código de saída: 0 análise terminada com sucesso, 1 análise sem sucesso ou interrompida,\n"
    "2 uso incorreto; com --batch, 130 e 143 para uma análise interrompida por SIGINT (Ctrl+C)\n"
    "ou SIGTERM.\n";
