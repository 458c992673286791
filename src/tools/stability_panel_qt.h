#pragma once

#include <QWidget>

#include "tools/gear_context.h"
#include "tools/stability_region.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class StabilityPictureBox;

// The "Regiões de estabilidade" part of the Gear calculator window: "Métodos:" (Emetodos),
// "Desenhar", "h·λ do circuito" (CBautovalores), the picture and its read-out (Label2: hλ at
// the last click and whether each method is stable there). Ctrl+S saves the picture.
class StabilityPanel : public QWidget {
  Q_OBJECT
 public:
  StabilityPanel(GearContext app, QWidget* parent);
  ~StabilityPanel() override;

  // The picture as the models ask for it: the methods typed, the circuit's h·λ when checked.
  // Logs why when the methods cannot be read or the circuit has no h·λ.
  void Draw();
  void SavePicture();
  const StabilityPicture& Picture() const { return picture_; }

 private:
  GearContext app_;
  StabilityPicture picture_;
  QLineEdit* Emetodos;
  QCheckBox* CBautovalores;
  QLabel* Label2;
  StabilityPictureBox* PaintBox1;
};
