/*
 * Prepares Open CASCADE for the process, runs work on it with failures turned into text, and
 * passes progress and colours across to the host. A CrashGuard has to be alive while failureOf
 * runs, since its handlers turn a crash into the OSD_Signal that is caught there. Progress goes
 * from Open CASCADE through ToStage, which maps one call's share onto the stage, to show.
 */
#include "occt_session.h"

#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD.hxx>
#include <OSD_Signal.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TopoDS_Shape.hxx>
#include <XSAlgo.hxx>
#include <XSAlgo_AlgoContainer.hxx>

namespace step {
namespace {

// Left to itself Open CASCADE repairs every shape that it reads or writes. That adds seams and degenerate
// edges, takes most of the time, and is the work of the healer on the other side.
class WithoutRepairs : public XSAlgo_AlgoContainer {
 public:
  TopoDS_Shape ProcessShape(const TopoDS_Shape& shape, Standard_Real, Standard_Real, Standard_CString,
                            Standard_CString, Handle(Standard_Transient) &, const Message_ProgressRange&,
                            Standard_Boolean) const override {
    return shape;
  }
};

constexpr int hundredths = 100;

class ToStage : public Message_ProgressIndicator {
 public:
  ToStage(OpenCascadeStage& stage, double from, double to) : stage_(stage), from_(from), to_(to) {}

 private:
  void Show(const Message_ProgressScope&, const Standard_Boolean) override {
    // With a share from 0.5 to 1, a call that is half done shows 0.75.
    stage_.show(std::lerp(from_, to_, GetPosition()));
  }
  Standard_Boolean UserBreak() override { return VORNCallbackShared::IsAborted(); }

  OpenCascadeStage& stage_;
  double from_, to_;
};

}  // namespace

OpenCascadeStage::OpenCascadeStage(const std::string& name)
    : name_(name), stage_(name, hundredths, 1, true) {}

void OpenCascadeStage::show(double fraction) {
  // Truncated to whole hundredths, so 0.129 gives 12, and fired only when the count rises: many
  // small steps cost one event, and the bar never goes back.
  const int done = static_cast<int>(hundredths * std::clamp(fraction, 0.0, 1.0));
  if (done > shown_) VORNStartTranslateEntityEvent::Fire(name_, "STEP", shown_ = done);
}

Message_ProgressRange OpenCascadeStage::range(double from, double to) {
  // The range refers to the indicator without owning it, so the member keeps it alive. Another
  // call replaces it, so the range before must be done with by then.
  indicator_ = new ToStage(*this, from, to);
  return indicator_->Start();
}

void startOpenCascade() {
  constexpr int curvesInSpaceOnly = -3;
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  // This defines the parameters set below, which cannot be set before they exist.
  STEPCAFControl_Controller::Init();
  XSAlgo::SetAlgoContainer(new WithoutRepairs);
  Interface_Static::SetIVal("read.surfacecurve.mode", curvesInSpaceOnly);
  Interface_Static::SetIVal("write.surfacecurve.mode", 1);
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
}

std::optional<std::string> failureOf(const std::function<void()>& work) {
  try {
    OCC_CATCH_SIGNALS
    work();
    return {};
  } catch (const VORNUnrecoverableError&) {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (const OSD_Signal&) {
    // OSD_Signal is a Standard_Failure as well, so it has to be caught first.
    return "the file is damaged in a way that Open CASCADE cannot get past";
  } catch (const Standard_Failure& failure) {
    return std::string("Open CASCADE fails with ") + failure.DynamicType()->Name() + " " +
           failure.GetMessageString();
  }
}

CrashGuard::CrashGuard() { OSD::SetSignal(OSD_SignalMode_SetUnhandled, false); }
CrashGuard::~CrashGuard() { OSD::SetSignal(OSD_SignalMode_Unset, false); }

VORNRGBColor toNeutral(const Quantity_ColorRGBA& colour) {
  VORNRGBColor neutral;
  colour.GetRGB().Values(neutral.red, neutral.green, neutral.blue, Quantity_TOC_sRGB);
  if (colour.Alpha() < 1) neutral.alpha = colour.Alpha();
  return neutral;
}

Quantity_ColorRGBA toOpenCascade(const VORNRGBColor& colour) {
  // Outside 0 to 1, and for not-a-number, the result is 1: an alpha of -0.5 or 1.5 counts as
  // opaque.
  const auto unit = [](double x) { return x >= 0 && x < 1 ? x : 1.0; };
  return {Quantity_Color(unit(colour.red), unit(colour.green), unit(colour.blue), Quantity_TOC_sRGB),
          static_cast<float>(unit(colour.alpha))};
}

}  // namespace step
