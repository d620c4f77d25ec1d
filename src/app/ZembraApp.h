#pragma once
// The application: what start-up prepares before the main window opens, and the few values
// every window reads while the program runs.

#include <string>
#include <vector>

#include "app/Platform.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/TextInfo.h"

namespace vt {

inline constexpr const char* kProductName = "Varn Tessaly";

// clang-format off
// The filter of the picture save dialog: name|pattern pairs, ending with "|".
#define VT_SAVE_PICTURE_FILTERS                                                                        \
    "Bitmap file(*.bmp)|*.bmp|Jpeg file(*.jpg)|*.jpg|JP2 file(*.jp2)|*.jp2|JPC file(*.jpc)|*.jpc|Png " \
    "file(*.png)|*.png|Icon file(*.ico)|*.ico|Raw file(*.raw)|*.raw|Tif file(*.tif)|*.tif|Mng "        \
    "file(*.mng)|*.mng|Pcx file(*.pcx)|*.pcx|Tga file(*.tga)|*.tga|Wmf file(*.wmf)|*.wmf|Wbmp "        \
    "file(*.wbmp)|*.wbmp|Webp file(*.webp)|*.webp|"
inline constexpr const char* kPictureFilterString = VT_SAVE_PICTURE_FILTERS;

// The filter of the picture open dialogs: every picture first, then the formats one by one, those
// that are only read (today's phone formats) last.
inline constexpr const char* kPictureOpenFilterString =
    "All pictures|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;"
    "*.wmf;*.emf;*.jp2;*.j2k;*.jpc;*.j2c;*.pgx;*.pnm;*.pgm;*.ppm;*.ras;*.mng;*.jng;*.ska;*.nef;*.crw;*.cr2;"
    "*.dng;*.arw;*.erf;*.3fr;*.dcr;*.raw;*.x3f;*.mef;*.raf;*.mrw;*.pef;*.sr2;*.orf;*.heic;*.heif;*.avif;"
    "*.webp;*.jxl|"
    VT_SAVE_PICTURE_FILTERS
    "Heif file(*.heic)|*.heic;*.heif|Avif file(*.avif)|*.avif|Jpeg XL file(*.jxl)|*.jxl|";
#undef VT_SAVE_PICTURE_FILTERS
// clang-format on

class CZembraApp {
public:
    struct Environment {
        PlatformFolders folders;
        std::string executable;
        std::string dataHome, configHome;  // XDG folders, ending with '/'
        std::string profileFile;           // the application profile
        static Environment FromSystem();
    };

    // Everything of start-up that comes before the main window: the project file type, the
    // command line (arguments after the program name), the settings and the text record.
    void InitInstance(const std::vector<std::string>& arguments, const Environment& env,
                      RegistryStore& registry);
    // Releases what start-up made: the private temporary folder.
    int ExitInstance();

    std::string projectPath;
    std::vector<std::string> projectFiles;
    // The settings files start-up had to leave unread, one message for the user each.
    std::vector<std::string> settingsMessages;
    TextInfo textInfo;
    std::string title;
};

// The one application object.
CZembraApp& App();

}  // namespace vt
