#pragma once

// The parameters in force for one run, named after the controls that supply them.

#include <string>

enum Method : int { kBackwardEuler = 1, kForwardEuler = 2, kTrapezoidal = 3, kGear = 4,
                    kAdamsMoulton = 5 };

struct RunSettings {
  double Etempo = 0;     // final time, s
  double Epasso = 0;     // step between table rows, s
  long Einterno = 1;     // integration steps per table row
  int RGmetodo = 1;      // Method
  int Eordem = 1;        // order of GEAR or ADMO
  bool CBUIC = false;    // use initial conditions
  std::string Etabela;   // result table file name
  long totalSteps = 0;   // Etempo / Epasso * Einterno, to nearest
  double internalStep = 0;  // Epasso / Einterno, s
  double EG1 = 1e-9;     // factor multiplying dt in the UIC analysis
  double EG0 = 1e-9;     // capacitor conductance / inductor resistance at the operating point
  double EGdiodo = 1e-9; // conductance in parallel with diodes, S
  double Etolg = 1e-15;  // initial minimum pivot
  double Etole = 1e-6;   // Newton-Raphson tolerance
  bool CBbbe = true;     // B element always backward Euler
  double Einicio = 0.1;  // initial Newton-Raphson approximation
  double Efaixa = 100;   // half-width of the randomisation range
  long Eanalise = 0;     // analysis whose iterations are listed
  bool CBusargmin = true;
  double Egmininicial = 1.1;
  double Egminfinal = 1e-12;
  double Efatorgmin = 10;
  double Efatorgminmin = 1.1;
  bool CBdetalhes = false;
  bool CBgminpar = true;
  bool CBfontegmin = true;
  bool CBgminnos = false;
  bool CBtodos = false;
  // Where the aids above give up: junction limiting, and source stepping at the initial
  // analysis.
  bool CBoutrosauxilios = true;
};
