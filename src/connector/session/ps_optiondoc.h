// The connector's options. One is read by calling it: `if (Ps_OptionDoc::DoHealing())`.
#pragma once

#include "vorn/options.h"

// Off, or 0, until it is registered.
template <class T>
class Ps_Option {
 public:
  void add(std::string_view key, T byDefault) {
    option_ = VORNInternalOptionManager::AddOption(key, byDefault);
  }
  T operator()() const { return static_cast<T>(VORNOptionUtils::GetDoubleValue(option_)); }
  // An unset or unreadable value changes nothing.
  void set(const VORNValue& value) const {
    if (option_) option_->SetValue(value);
  }
  operator VORNOption*() const { return option_; }
  explicit operator bool() const = delete;  // a forgotten () would test the pointer

 private:
  VORNOption* option_ = nullptr;
};

// The values of `_deepHealing`, which the user sets as "DeepHealing".
struct Ps_HealingDepth {
  static constexpr int Standard = 0;
  static constexpr int Deep = 1;       // the new healer, with its further repairs
  static constexpr int OldHealer = 2;  // deprecated: the old healer
};

class Ps_OptionDoc {
 public:
  Ps_OptionDoc() = delete;
  // Registers every option with its default.
  static void initialize();
  // For the options that have no member.
  static bool isOn(std::string_view key) {
    return VORNOptionUtils::GetBoolValue(VORNInternalOptionManager::GetOption(key));
  }

  static inline Ps_Option<double> MaxSewTol;
  static inline Ps_Option<double> MinSewTol;
  static inline Ps_Option<double> SewTolStep;
  static inline Ps_Option<bool> TrimSurfBsurf;
  static inline Ps_Option<bool> TrimSurfBsurfNonRational;
  static inline Ps_Option<double> TrimSurfBsurfMinTol;
  static inline Ps_Option<double> TrimSurfBsurfMaxTol;
  static inline Ps_Option<double> TrimSurfSpcurveMinTol;
  static inline Ps_Option<bool> UseNativeRegion;
  static inline Ps_Option<bool> CheckContourGeom;
  static inline Ps_Option<bool> SplitSheetForExclusiveLoops;
  static inline Ps_Option<bool> CureSpikes;
  static inline Ps_Option<bool> UseOldGeometry;
  static inline Ps_Option<bool> PCurvesForAnalyticSurf;
  static inline Ps_Option<bool> HealByLoftingSurf;
  static inline Ps_Option<bool> ResolveContainment;
  static inline Ps_Option<bool> FixSurfDegenracy;
  static inline Ps_Option<bool> FixCurveDegenracy;
  static inline Ps_Option<bool> HealByMakeG1Surf;
  static inline Ps_Option<bool> CheckForHoleLoops;
  static inline Ps_Option<int> SaveVersion;
  static inline Ps_Option<int> SaveMode;
  static inline Ps_Option<double> PsUnit;
  static inline Ps_Option<bool> SplitBody;
  static inline Ps_Option<bool> ConvertToSpline;
  static inline Ps_Option<bool> SplineAsRational;
  static inline Ps_Option<bool> MakeG1;
  static inline Ps_Option<bool> ChkSeam;
  static inline Ps_Option<bool> OffsetAsApproximate;
  static inline Ps_Option<bool> PlaneAsApproximate;
  static inline Ps_Option<bool> SpunAsApproximate;
  static inline Ps_Option<bool> SweepAsApproximate;
  static inline Ps_Option<double> ApproxSurfTolMin;
  static inline Ps_Option<double> ApproxSurfTolMax;
  static inline Ps_Option<double> ApproxSurfTolIncr;
  static inline Ps_Option<bool> SplineApproximatedOnly;
  static inline Ps_Option<bool> AddPropEdge;
  static inline Ps_Option<bool> RollbackSewOnError;
  static inline Ps_Option<bool> MapLumpToRegion;
  static inline Ps_Option<bool> SetSewTolerancesFromFaceAreas;
  static inline Ps_Option<bool> SeparateSewingForEachShell;
  static inline Ps_Option<bool> RemoveSliverSheets;
  static inline Ps_Option<bool> DoMenden;
  static inline Ps_Option<bool> DoFullTolModAlways;
  static inline Ps_Option<bool> TrimOnlyBlendsf;
  static inline Ps_Option<bool> AppOrigToltoSpcurve;
  static inline Ps_Option<bool> AppToltoUGCurve;
  static inline Ps_Option<bool> CreateBcurveUsingNewAPI;
  static inline Ps_Option<bool> _importFreePoints;
  static inline Ps_Option<bool> FixFaceSelfIntnAtCorners;
  static inline Ps_Option<bool> MkG1UsingDiffRoute;
  static inline Ps_Option<bool> SplitinBothParams;
  static inline Ps_Option<bool> NoSpecialTorus;
  static inline Ps_Option<bool> ClubWireBodies;
  static inline Ps_Option<bool> ExposeDegeneracies;
  static inline Ps_Option<bool> CheckLevel;
  static inline Ps_Option<bool> SplitAnalytics;
  static inline Ps_Option<bool> SplitSpline;
  static inline Ps_Option<bool> DoHealing;
  static inline Ps_Option<bool> RedundTopolRemOnProbSheets;
  static inline Ps_Option<bool> SubsetSpinCurve;
  static inline Ps_Option<bool> EdgeResetPrecision;
  static inline Ps_Option<int> Deprecated_FixFaFaInconsistency;
  static inline Ps_Option<int> FixIntersectionInFaces;
  static inline Ps_Option<bool> ChkForSurfDegenracy;
  static inline Ps_Option<bool> CheckOffsetBeforeTrimming;
  static inline Ps_Option<bool> SimplifyBodyBeforeHealing;
  static inline Ps_Option<bool> FixCurveGeomErrors;
  static inline Ps_Option<bool> SplitRingEdge;
  static inline Ps_Option<bool> ChkImprintCrvInterSection;
  static inline Ps_Option<bool> TransferLayer;
  static inline Ps_Option<bool> TransferAttribute;
  static inline Ps_Option<bool> _transferWorkPlanes;
  static inline Ps_Option<bool> SplitPeriodic;
  static inline Ps_Option<bool> _SupportSurfaceSharing;
  static inline Ps_Option<bool> _exportFreePoints;
  static inline Ps_Option<bool> _exportFreeCurves;
  static inline Ps_Option<bool> _translateSheetBodies;
  static inline Ps_Option<bool> _translateSolidBodies;
  static inline Ps_Option<bool> _translateDummyBodies;
  static inline Ps_Option<bool> _translateAssemblies;
  static inline Ps_Option<bool> _translateHiddenEntities;
  static inline Ps_Option<bool> SubsetPeriodicCurves;
  static inline Ps_Option<bool> ForFlatConeDoSpline;
  static inline Ps_Option<bool> SplitenOnWire;
  static inline Ps_Option<bool> AttachFaceId;
  static inline Ps_Option<bool> TranslateOldBraskGenericAttributes;
  static inline Ps_Option<bool> OutPutOnlyValidParts;
  static inline Ps_Option<bool> StringentChecks;
  static inline Ps_Option<bool> DoDoublePoleSetting;
  static inline Ps_Option<bool> StitchSheetBodies;
  static inline Ps_Option<bool> PreprocessBodyPreProcessAlder;
  static inline Ps_Option<bool> PreprocessBodyPreProcessBirch;
  static inline Ps_Option<bool> PreprocessBodyPreProcessHalo;
  static inline Ps_Option<bool> PreprocessBodyPreProcessRanda;
  static inline Ps_Option<bool> PreprocessBodyPreProcessJorv;
  static inline Ps_Option<bool> PreprocessBodyPreProcessWolm;
  static inline Ps_Option<bool> PreprocessBodyPreProcessBrask;
  static inline Ps_Option<bool> CheckBody;
  static inline Ps_Option<bool> HealBodyPostProcessAlder;
  static inline Ps_Option<bool> HealBodyPostProcessWolm;
  static inline Ps_Option<bool> HealBodyPostProcessBirch;
  static inline Ps_Option<bool> HealBodyPostProcessRanda;
  static inline Ps_Option<bool> HealBodyPostProcessOllen;
  static inline Ps_Option<bool> HealBodyPostProcessJorv;
  static inline Ps_Option<bool> HealBodyPostProcessMelo;
  static inline Ps_Option<bool> HealBodyPostProcessDunt;
  static inline Ps_Option<bool> HealBodyPostProcessBrask;
  static inline Ps_Option<bool> HealBodyPostProcessFesk;
  static inline Ps_Option<bool> OverrideFaceColorWithBodyColor;
  static inline Ps_Option<bool> ImportPCurveFailedFaces;
  static inline Ps_Option<bool> ImportFaceWithChkErrThanDistorted;
  static inline Ps_Option<bool> ReplaceInvalidCharactersInName;
  static inline Ps_Option<bool> ImportSingleFace2DShellAsTopology;
  static inline Ps_Option<bool> ImportWireUsingTopolRoute;
  static inline Ps_Option<bool> ImportSolidAsSheetUsingTopolRoute;
  static inline Ps_Option<bool> AddTopNodeForFreeParts;
  static inline Ps_Option<bool> UseAnalyticInPStoBirch;
  static inline Ps_Option<bool> _translateAssemblyFeatures;
  static inline Ps_Option<bool> _checkAndFixReverseBody;
  static inline Ps_Option<bool> EnableWideCharacter;
  static inline Ps_Option<int> _preserveAssemblyStructure;
  static inline Ps_Option<bool> _useSurfaceLimits;
  static inline Ps_Option<int> _pTransferAttributePID;
  static inline Ps_Option<int> _pTransferAttributePName;
  static inline Ps_Option<int> _deepHealing;
  static inline Ps_Option<bool> _pTranslateSolidAsSheets;
  static inline Ps_Option<bool> _pSewSheetBodies;
  static inline Ps_Option<double> _pSplitCurveAtG1DiscontinuityTolerance;
  static inline Ps_Option<bool> _importFreeCurves;
  static inline Ps_Option<bool> _pPSBR_ExportPcurveAsPcurve;
  static inline Ps_Option<bool> _pPreservePcurveAsPcurve;
  static inline Ps_Option<bool> _pDecorateModel;
  static inline Ps_Option<bool> _pPreserveModelAssociativity;
  static inline Ps_Option<int> _pFixNonManifoldTopology;
  static inline Ps_Option<bool> _pSewUsingBodyTypeFromSource;
  static inline Ps_Option<double> _pMinTolForPCurve;
  static inline Ps_Option<bool> _pTopologicalEntityInspectorMode;
  static inline Ps_Option<double> _p2DSagValue;
  static inline Ps_Option<double> _p3DSagValue;
  static inline Ps_Option<bool> PreprocessBodyPreProcessFesk;  // never registered

  static inline Gk_String PsUnitName = "meter";
  static inline bool _importPartsMP = false;
};
