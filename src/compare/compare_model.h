#pragma once

// Control models of the "Comparar métodos" window.

#include "foundation/controls.h"

struct CompareControls {
  EditModel Emetodos{"BE,TRAP,GEAR2,GEAR3"};  // "Métodos:"
  EditModel Epassos{"h,h/2,h/4,h/8"};         // "Passos:"
  EditModel Ecoluna{""};                      // "Coluna:" (empty: the first unknown)
  EditModel Ereferencia{""};                  // "Referência:" (empty: GEAR6 or TRAP at h/16)
};
