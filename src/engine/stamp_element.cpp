#include "engine/stamp_element.h"

#include "devices/bipolar.h"
#include "devices/diode.h"
#include "devices/logic_gates.h"
#include "devices/mos.h"
#include "devices/multiplier.h"
#include "devices/reactive.h"
#include "devices/resistive.h"
#include "devices/sources.h"
#include "devices/switches.h"

bool StampElement(Element& e, const StampContext& ctx) {
  switch (e.Kind()) {
    case 'R': StampResistor(e, ctx); return true;
    case 'G': StampVccs(e, ctx); return true;
    case 'E': StampVcvs(e, ctx); return true;
    case 'F': StampCccs(e, ctx); return true;
    case 'H': StampCcvs(e, ctx); return true;
    case 'O': StampOpAmp(e, ctx); return true;
    case 'Y': StampGyrator(e, ctx); return true;
    case 'I': StampCurrentSource(e, ctx); return true;
    case 'V': StampVoltageSource(e, ctx); return true;
    case 'C': StampCapacitor(e, ctx); return true;
    case 'L': StampInductor(e, ctx); return true;
    case 'X': StampNodalInductor(e, ctx); return true;
    case 'K': StampMutualInductance(e, ctx); return true;
    case 'k': StampTransformer(e, ctx); return true;
    case 'B': StampControlledCapacitor(e, ctx); return true;
    case 'D': StampDiodeElement(e, ctx); return true;
    case 'd': StampIdealDiode(e, ctx); return true;
    case 'Q': StampBipolar(e, ctx); return true;
    case 'M': StampMos(e, ctx); return true;
    case 'S': StampSwitch(e, ctx); return true;
    case 's': StampIdealSwitch(e, ctx); return true;
    case 'P': StampDoubleSwitch(e, ctx); return true;
    case 'p': StampIdealDoubleSwitch(e, ctx); return true;
    case 'N': StampPiecewiseResistor(e, ctx); return true;
    case '&': StampMultiplier(e, ctx); return true;
    case '/': StampDivider(e, ctx); return true;
    case '>': case ')': case '(': case '}': case '{': case ']': case '[':
      StampLogicGate(e, ctx);
      return true;
    default:
      return false;
  }
}

// The matrix parts that depend only on the element's values and on what a run holds fixed:
// the step, the method and its order, the parameters-window boxes (which cannot change
// during the time loop). The initial analysis takes other forms, so this holds from the
// first point after it on. The class of each kind is in the kind table.
MatrixPart MatrixPartAfterFirstPoint(const Element& e) {
  const KindInfo* info = FindKind(e.Kind());
  switch (info != nullptr ? info->matrix : MatrixClass::kVaries) {
    case MatrixClass::kSameWhenLinear:
      return e.degree < 1 ? MatrixPart::kSameNoRhs : MatrixPart::kVaries;
    case MatrixClass::kSame:
      return MatrixPart::kSameNoRhs;
    case MatrixClass::kSameWithRhs:
      return MatrixPart::kSameWithRhs;
    default:
      return MatrixPart::kVaries;
  }
}
