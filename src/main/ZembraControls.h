#pragma once
// The main window's controls: their ids and the places the window lays them out at. Shared by the
// window's two source files.

namespace vt::zembra {

// Control ids of the main window.
enum : int {
    kIdGenerate = 1174,
    kIdPriorFrame = 1176,
    kIdNextFrame = 1177,
    kIdPriorPhoto = 1178,
    kIdNextPhoto = 1179,
    kIdClose = 1175,
    kIdMinimise = 1247,
    kIdNormalMode = 1265,
    kIdShootingMode = 1142,
    kIdSlider = 1329,
    kIdOpenPhoto = 1193,
    kIdOpenFrame = 1191,
    kIdShoot = 1140,
    kIdPrint = 1135,
    kIdDeleteSlot = 1266,
    kIdClearSlots = 1267,
    kIdOpenProject = 1197,
    kIdSaveProject = 1198,
    kIdFirstThumbnail = 1284,
    kIdFirstPage = 1212,
    kIdPreviousPage = 1317,
    kIdNextPage = 1204,
    kIdLastPage = 1328,
    kIdPageLabel = 1297,
    kIdAutoNext = 1330,
    kIdOptionLabel = 1331,
    kIdDelay = 1241,
    kIdImportFrame = 1332,
    kIdImportPhoto = 1333,
    kIdImportExpression = 1334,
    kIdImportBackground = 1320,
    kIdLibrary = 1335,
    kIdPageNote = 1336,
    kIdUndo = 1337,
    kIdRedo = 1338,
    kIdLicencesLink = 1339,
    kIdAbout = 1245,
    kIdHomeLink = 1091,
    kIdHelpLink = 1248,
    kIdCameraList = 1126,
    kIdLivePicture = 1144,
    kIdPhotoPicture = 1094,
    kIdFramePreview = 1172,
    kIdBackgroundHolder = 1173,
    kIdTemplatePicture = 1083,
    kIdCountdown = 1186,
    kIdTitle = 1296,
    kIdOperationTab = 1259,
    kIdApplyPhotoTab = 1261,
    kIdApplyFrameTab = 1260,
    kIdAssembleTab = 1263,
    kIdSettingTab = 1262,
    kIdAboutTab = 1264,
};
// Parts of the window with no control id of their own, filed under keys of the window's own.
enum : int {
    kKeyFramingArea = -1,
    kKeyFreeCanvas = -2,
    kKeyFrameCaption = -10,
    kKeyShootingCaption = -11,
    kKeyNormalCaption = -12,
    kKeyOpacityCaption = -13,
};
// The tabs from left to right: their ids, captions and places; the mode of a tab is its position.
struct TabInfo {
    int id;
    const char* text;
    int x;
};
inline constexpr TabInfo kTabs[6] = {
    {kIdOperationTab, "Operation", 28},     {kIdApplyPhotoTab, "Apply Photo", 114},
    {kIdApplyFrameTab, "Apply Frame", 200}, {kIdAssembleTab, "Assemble photo", 286},
    {kIdSettingTab, "Setting", 372},        {kIdAboutTab, "About", 458}};
inline constexpr int kTabY = 356, kTabWidth = 86, kTabHeight = 24;

}  // namespace vt::zembra
