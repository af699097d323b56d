// The keys of the options that connectors and hosts share.
#pragma once

namespace VORNOptionName {

inline constexpr char AttachFaceId[] = "AttachFaceId";
inline constexpr char CheckConeAxisDirection[] = "CheckConeAxisDirection";
inline constexpr char ClassVIAsTrimStitch[] = "ClassVIAsTrimStitch";
inline constexpr char CleanModel[] = "CleanModel";
inline constexpr char CreateIntCurve[] = "CreateIntCurve";
inline constexpr char CurveFitTol[] = "CurveFitTol";
inline constexpr char DefaultUnitFactor[] = "DefaultUnitFactor";
inline constexpr char DisallowOrientedFaces[] = "DisallowOrientedFaces";
inline constexpr char EnableWideCharacter[] = "EnableWideCharacter";
inline constexpr char ExplodeIfFailed[] = "ExplodeIfFailed";
inline constexpr char Export_LumpSupported[] = "Export_LumpSupported";
inline constexpr char FixIntersectionInFaces[] = "FixIntersectionInFaces";
inline constexpr char FixNegativeFaceAreaProblem[] = "FixNegativeFaceAreaProblem";
inline constexpr char FixNullEdgeAtApex[] = "FixNullEdgeAtApex";
inline constexpr char HealBodyPostProcess_XNorva[] = "HealBodyPostProcess_XNorva";
inline constexpr char MakeG13dCrvAlways[] = "MakeG13dCrvAlways";
inline constexpr char MapLumpToRegion[] = "MapLumpToRegion";
inline constexpr char NewPCurveFit[] = "NewPCurveFit";
inline constexpr char OutPutOnlyValidParts[] = "OutPutOnlyValidParts";
inline constexpr char OverrideFaceColorWithBodyColor[] = "OverrideFaceColorWithBodyColor";
inline constexpr char PreserveMiscMode[] = "PreserveMiscMode";
inline constexpr char PreserveModelAssociativityMode[] = "PreserveModelAssociativityMode";
inline constexpr char PreserveParameterRange[] = "PreserveParameterRange";
inline constexpr char PreserveSurfaceParameterization[] = "PreserveSurfaceParameterization";
inline constexpr char QualificationName[] = "QualificationName";
inline constexpr char RollbackSewOnError[] = "RollbackSewOnError";
inline constexpr char SaveMode[] = "SaveMode";
inline constexpr char SaveVersion[] = "SaveVersion";
inline constexpr char SewSheetBodies[] = "SewSheetBodies";
inline constexpr char SplitCurveAtG1DiscontinuityTolerance[] = "SplitCurveAtG1DiscontinuityTolerance";
inline constexpr char SplitPeriodic[] = "SplitPeriodic";
inline constexpr char StringentChecks[] = "StringentChecks";
inline constexpr char SurfaceFitTol[] = "SurfaceFitTol";
inline constexpr char TopologicalEntityInspectorMode[] = "TopologicalEntityInspectorMode";
inline constexpr char TranslateAttributePID[] = "TranslateAttributePID";
inline constexpr char TranslateAttributePName[] = "TranslateAttributePName";
inline constexpr char TranslateFreePoints[] = "TranslateFreePoints";
inline constexpr char TranslatePartAsAssembly[] = "TranslatePartAsAssembly";
inline constexpr char UseNewApi[] = "UseNewApi";
inline constexpr char UseOldGeometry[] = "UseOldGeometry";
inline constexpr char XBrask_HealBodyPostProcess_XNorva[] = "XBrask_HealBodyPostProcess_XNorva";
inline constexpr char XNorva_AppOrigToltoSpcurve[] = "/XNorva/AppOrigToltoSpcurve";
inline constexpr char XNorva_AppToltoUGCurve[] = "/XNorva/AppToltoUGCurve";
inline constexpr char XNorva_CheckBody[] = "/XNorva/CheckBody";
inline constexpr char XNorva_CheckContourGeom[] = "/XNorva/CheckContourGeom";
inline constexpr char XNorva_CheckForHoleLoops[] = "/XNorva/CheckForHoleLoops";
inline constexpr char XNorva_CheckLevel[] = "/XNorva/CheckLevel";
inline constexpr char XNorva_CheckOffsetBeforeTrimming[] = "/XNorva/CheckOffsetBeforeTrimming";
inline constexpr char XNorva_ChkForSurfDegenracy[] = "/XNorva/ChkForSurfDegenracy";
inline constexpr char XNorva_ChkImprintCrvInterSection[] = "/XNorva/ChkImprintCrvInterSection";
inline constexpr char XNorva_ChkSeam[] = "/XNorva/ChkSeam";
inline constexpr char XNorva_ClubWireBodies[] = "/XNorva/ClubWireBodies";
inline constexpr char XNorva_ConvertToSpline[] = "/XNorva/ConvertToSpline";
inline constexpr char XNorva_ConvertToSpline_true_SplineAsRational[] =
    "/XNorva/ConvertToSpline.true/SplineAsRational";
inline constexpr char XNorva_CreateBcurveUsingNewAPI[] = "/XNorva/CreateBcurveUsingNewAPI";
inline constexpr char XNorva_CureSpikes[] = "/XNorva/CureSpikes";
inline constexpr char XNorva_Deprecated_FixFaFaInconsistency[] = "/XNorva/Deprecated/FixFaFaInconsistency";
inline constexpr char XNorva_DoFullTolModAlways[] = "/XNorva/DoFullTolModAlways";
inline constexpr char XNorva_DoHealing[] = "/XNorva/DoHealing";
inline constexpr char XNorva_DoMenden[] = "/XNorva/DoMenden";
inline constexpr char XNorva_EdgeResetPrecision[] = "/XNorva/EdgeResetPrecision";
inline constexpr char XNorva_Export_ApxSurface_ApproximatedOnly[] =
    "/XNorva/Export/ApxSurface/ApproximatedOnly";
inline constexpr char XNorva_Export_ApxSurface_IncrTol[] = "/XNorva/Export/ApxSurface/IncrTol";
inline constexpr char XNorva_Export_ApxSurface_MaxTol[] = "/XNorva/Export/ApxSurface/MaxTol";
inline constexpr char XNorva_Export_ApxSurface_MinTol[] = "/XNorva/Export/ApxSurface/MinTol";
inline constexpr char XNorva_Export_Mode_Assem_true_Flatten[] = "/XNorva/Export/Mode/Assem.true/Flatten";
inline constexpr char XNorva_Export_Preprocess_CleanModel[] = "/XNorva/Export/Preprocess/CleanModel";
inline constexpr char XNorva_Export_Surface_OffsetAsApproximate[] =
    "/XNorva/Export/Surface/OffsetAsApproximate";
inline constexpr char XNorva_Export_Surface_PlaneAsApproximate[] =
    "/XNorva/Export/Surface/PlaneAsApproximate";
inline constexpr char XNorva_Export_Surface_SpunAsApproximate[] = "/XNorva/Export/Surface/SpunAsApproximate";
inline constexpr char XNorva_Export_Surface_SweepAsApproximate[] =
    "/XNorva/Export/Surface/SweepAsApproximate";
inline constexpr char XNorva_ExposeDegeneracies[] = "/XNorva/ExposeDegeneracies";
inline constexpr char XNorva_FixCurveDegenracy[] = "/XNorva/FixCurveDegenracy";
inline constexpr char XNorva_FixCurveGeomErrors[] = "/XNorva/FixCurveGeomErrors";
inline constexpr char XNorva_FixFaceSelfIntnAtCorners[] = "/XNorva/FixFaceSelfIntnAtCorners";
inline constexpr char XNorva_FixSurfDegenracy[] = "/XNorva/FixSurfDegenracy";
inline constexpr char XNorva_GenericFileUnitValue[] = "/XNorva/GenericFileUnitValue";
inline constexpr char XNorva_HealByLoftingSurf[] = "/XNorva/HealByLoftingSurf";
inline constexpr char XNorva_HealByMakeG1Surf[] = "/XNorva/HealByMakeG1Surf";
inline constexpr char XNorva_Import_ApplyScale[] = "/XNorva/Import/ApplyScale";
inline constexpr char XNorva_Import_ApplyScale_true_Value[] = "/XNorva/Import/ApplyScale.true/Value";
inline constexpr char XNorva_Import_ExplodeIfFailed[] = "/XNorva/Import/ExplodeIfFailed";
inline constexpr char XNorva_Import_MapLumpToRegion[] = "/XNorva/Import/MapLumpToRegion";
inline constexpr char XNorva_Import_Mode_Assem[] = "/XNorva/Import/Mode/Assem";
inline constexpr char XNorva_Import_Mode_Assem_XCorvel[] = "/XNorva/Import/Mode/Assem!XCorvel";
inline constexpr char XNorva_Import_Mode_Assem_XJorv[] = "/XNorva/Import/Mode/Assem!XJorv";
inline constexpr char XNorva_Import_Mode_Assem_true_Flatten[] = "/XNorva/Import/Mode/Assem.true/Flatten";
inline constexpr char XNorva_Import_Mode_Assem_true_Free[] = "/XNorva/Import/Mode/Assem.true/Free";
inline constexpr char XNorva_Import_Mode_Free[] = "/XNorva/Import/Mode/Free";
inline constexpr char XNorva_Import_Mode_Free_true_Assem[] = "/XNorva/Import/Mode/Free.true/Assem";
inline constexpr char XNorva_Import_Mode_Point[] = "/XNorva/Import/Mode/Point";
inline constexpr char XNorva_Import_Mode_Solid_Tplgy[] = "/XNorva/Import/Mode/Solid/Tplgy";
inline constexpr char XNorva_Import_Mode_Solid_Tplgy_false_Trim[] =
    "/XNorva/Import/Mode/Solid/Tplgy.false/Trim";
inline constexpr char XNorva_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch[] =
    "/XNorva/Import/Mode/Solid/Tplgy.false/Trim.true/Stitch";
inline constexpr char XNorva_Import_Mode_Solid_Tplgy_false_Wire[] =
    "/XNorva/Import/Mode/Solid/Tplgy.false/Wire";
inline constexpr char XNorva_Import_Mode_Solid_Trim[] = "/XNorva/Import/Mode/Solid/Trim";
inline constexpr char XNorva_Import_Mode_Solid_Trim_true_Stitch[] =
    "/XNorva/Import/Mode/Solid/Trim.true/Stitch";
inline constexpr char XNorva_Import_Mode_Solid_Wire[] = "/XNorva/Import/Mode/Solid/Wire";
inline constexpr char XNorva_Import_Mode_Solid_Wire_XBrask[] = "/XNorva/Import/Mode/Solid/Wire!XBrask";
inline constexpr char XNorva_Import_Postprocess_CleanModel[] = "/XNorva/Import/Postprocess/CleanModel";
inline constexpr char XNorva_Import_Preprocess_Split[] = "/XNorva/Import/Preprocess/Split";
inline constexpr char XNorva_Import_Preprocess_Split_PropEdge[] = "/XNorva/Import/Preprocess/Split/PropEdge";
inline constexpr char XNorva_Import_Preprocess_Split_SplineCnt[] =
    "/XNorva/Import/Preprocess/Split/SplineCnt";
inline constexpr char XNorva_Import_Preprocess_Split_XJorv[] = "/XNorva/Import/Preprocess/Split/XJorv";
inline constexpr char XNorva_Import_Repair[] = "/XNorva/Import/Repair";
inline constexpr char XNorva_Import_Repair_FixSelfIntersectingFaces[] =
    "/XNorva/Import/Repair/FixSelfIntersectingFaces";
inline constexpr char XNorva_MakeG1[] = "/XNorva/MakeG1";
inline constexpr char XNorva_MaxSewTol[] = "/XNorva/MaxSewTol";
inline constexpr char XNorva_MinSewTol[] = "/XNorva/MinSewTol";
inline constexpr char XNorva_MkG1UsingDiffRoute[] = "/XNorva/MkG1UsingDiffRoute";
inline constexpr char XNorva_NoSpecialTorus[] = "/XNorva/NoSpecialTorus";
inline constexpr char XNorva_PCurvesForAnalyticSurf[] = "/XNorva/PCurvesForAnalyticSurf";
inline constexpr char XNorva_PSBR_ExportPcurveAsPcurve[] = "/XNorva/PSBR_ExportPcurveAsPcurve";
inline constexpr char XNorva_PreprocessBodyPreProcess_XBrask[] = "/XNorva/PreprocessBodyPreProcess/XBrask";
inline constexpr char XNorva_PreprocessBodyPreProcess_XCorvel[] = "/XNorva/PreprocessBodyPreProcess/XCorvel";
inline constexpr char XNorva_PreprocessBodyPreProcess_XCorvelBirch[] =
    "/XNorva/PreprocessBodyPreProcess/XCorvelBirch";
inline constexpr char XNorva_PreprocessBodyPreProcess_XCorvelHalo[] =
    "/XNorva/PreprocessBodyPreProcess/XCorvelHalo";
inline constexpr char XNorva_PreprocessBodyPreProcess_XJorv[] = "/XNorva/PreprocessBodyPreProcess/XJorv";
inline constexpr char XNorva_PreprocessBodyPreProcess_XRanda[] = "/XNorva/PreprocessBodyPreProcess/XRanda";
inline constexpr char XNorva_PreprocessBodyPreProcess_XWolm[] = "/XNorva/PreprocessBodyPreProcess/XWolm";
inline constexpr char XNorva_RemoveSliverSheets[] = "/XNorva/RemoveSliverSheets";
inline constexpr char XNorva_ResolveContainment[] = "/XNorva/ResolveContainment";
inline constexpr char XNorva_SaveMode[] = "/XNorva/SaveMode";
inline constexpr char XNorva_SaveVersion[] = "/XNorva/SaveVersion";
inline constexpr char XNorva_Separate_Sewing_For_Each_Shell[] = "/XNorva/Separate_Sewing_For_Each_Shell";
inline constexpr char XNorva_SewTolStep[] = "/XNorva/SewTolStep";
inline constexpr char XNorva_SewingTolerances_FromFaceAreas[] = "/XNorva/SewingTolerances_FromFaceAreas";
inline constexpr char XNorva_SimplifyBodyBeforeHealing[] = "/XNorva/SimplifyBodyBeforeHealing";
inline constexpr char XNorva_SplitAnalytics_XBrask[] = "/XNorva/SplitAnalytics/XBrask";
inline constexpr char XNorva_SplitBody[] = "/XNorva/SplitBody";
inline constexpr char XNorva_SplitRingEdge[] = "/XNorva/SplitRingEdge";
inline constexpr char XNorva_SplitSheetForExclusiveLoops[] = "/XNorva/SplitSheetForExclusiveLoops";
inline constexpr char XNorva_SplitinBothParams[] = "/XNorva/SplitinBothParams";
inline constexpr char XNorva_StitchSheetBodies[] = "/XNorva/StitchSheetBodies";
inline constexpr char XNorva_SubsetSpinCurve[] = "/XNorva/SubsetSpinCurve";
inline constexpr char XNorva_TransferAttribute[] = "/XNorva/TransferAttribute";
inline constexpr char XNorva_TransferLayer[] = "/XNorva/TransferLayer";
inline constexpr char XNorva_TrimOnlyBlendsf[] = "/XNorva/TrimOnlyBlendsf";
inline constexpr char XNorva_TrimSurf_Bsurf[] = "/XNorva/TrimSurf/Bsurf";
inline constexpr char XNorva_TrimSurf_Bsurf_MaxTol[] = "/XNorva/TrimSurf/Bsurf/MaxTol";
inline constexpr char XNorva_TrimSurf_Bsurf_MinTol[] = "/XNorva/TrimSurf/Bsurf/MinTol";
inline constexpr char XNorva_TrimSurf_Bsurf_NonRational[] = "/XNorva/TrimSurf/Bsurf/NonRational";
inline constexpr char XNorva_TrimSurf_Bsurf_SpCurveMinTol[] = "/XNorva/TrimSurf/Bsurf/SpCurveMinTol";
inline constexpr char XNorva_TryRedundTopolRemOnProbSheets[] = "/XNorva/TryRedundTopolRemOnProbSheets";
inline constexpr char XNorva_UseNativeRegion[] = "/XNorva/UseNativeRegion";
inline constexpr char XNorva_UseOldGeometry[] = "/XNorva/UseOldGeometry";

}  // namespace VORNOptionName
