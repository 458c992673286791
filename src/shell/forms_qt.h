#pragma once

#include <memory>

class TForm1;
class QtWindowHost;
struct App;

// Creates the ten windows in their start-up order — TForm1, TForm2, TForm3, TForm4, TForm5,
// TForm6, TForm8, TForm9, TForm7, TForm10 — and registers them with the host. The main
// window owns the other nine, which live until it is destroyed; none is shown here. After
// them come the netlist editor "Netlist" and the watch behind "Reanalisar quando o arquivo
// mudar", owned by the main window too.
std::unique_ptr<TForm1> CreateForms(App& app, QtWindowHost& host);
