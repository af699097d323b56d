// The first-generation healer of one body: it checks, mends what the check names, and checks again.
#pragma once

#include "healing/faults.h"
#include "model/ps_bodytag.h"

class Ps_Healer {
 public:
  explicit Ps_Healer(int body);

  bool healBody();
  // The kernel's repair, undone when it makes the body worse. True does not mean that it stands.
  bool mendBody();

  // The bodies that stand for the one given; empty when that is the result itself.
  VORNMILTags getCocoon() const { return _cocoon; }
  bool shdRemoveBody() const { return _shdRemoveBody; }
  Ps_BodyType getBodyType() const { return _bodyType; }

  // The bodies that stand for a wire or general body once its curves are mended; itself when nothing changed.
  static Ps_Bodies fixCurveGeomErrors(Ps_BodyTag body);

  // ---- faces that cut each other. These answer the bodies to use instead, or none, and delete nothing.

  // Faces that no tolerance reconciles become sheets of their own, and the rest one more: sew group -2 - n.
  static Ps_Bodies fixFaFaInconsistency(Ps_BodyTag body, int n, bool repoint);
  // Parts lumps that run into each other; the given body comes last.
  static Ps_Bodies fixFaFaInconsistencyAcrossRegions(Ps_BodyTag body, bool repoint);
  // Chooses few faces that between them explain all the faults.
  static void FillProbFaces(VORNMILCheckErrors faults, bool& done, VORNHashList<int>& problemFaces);

 private:
  int _body;
  VORNMILTags _cocoon;
  bool _shdRemoveBody = false;
  Ps_BodyType _bodyType;
};
