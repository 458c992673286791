#include "plot/graph_png_qt.h"

#include "shell/app.h"

bool SaveGraphPng(App& app, const std::string&, const std::string& png) {
  app.log.log_message("Gravação de %s ainda não disponível.", png.c_str());
  return false;
}
