// tessaly sticker: a sticker laid on a picture as a funny-face layer places it.

#include <string>

#include "editor/FunnyFace.h"
#include "imaging/Picture.h"
#include "output/SavePicture.h"
#include "tools/tessaly/Arguments.h"

namespace vt::cli {

// Options are checked before any picture is read, so a bad one writes nothing.
int StickerCommand(const Args& args) {
    Args files;
    long x = 0, y = 0, place = 0;
    bool moved = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--x" || a == "--y") {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], -100000, 100000, a == "--x" ? x : y))
                return Failure(a, "takes a whole number from -100000 to 100000");
            moved = true;
            ++i;
        } else if (a == "--place") {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], 1, 8, place))
                return Failure(a, "takes a number from 1 to 8");
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            return Failure(a, "unknown option");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 3) return Failure("sticker", "takes an input, an output and a sticker file");
    if (moved && place != 0) return Failure("sticker", "--place cannot go with --x or --y");
    Picture picture, sticker;
    if (!picture.Load(files[0], PictureTypeFromExtension(files[0])))
        return Failure(files[0], picture.LastError());
    std::string why;
    if (!LoadSticker(files[2], 1, sticker, &why)) return Failure(files[2], why);
    if (picture.Bpp() < 24) picture.IncreaseBpp24();
    // A layer's y grows upwards from the top edge.
    MixLayerData layer;
    layer.x = int(x);
    layer.y = -int(y);
    layer.nPlace = Align(place);
    PlaceSticker(picture, sticker, layer);
    std::string error;
    if (!SavePictureToPath(picture, files[1], error)) return Failure(files[1], error);
    return 0;
}

}  // namespace vt::cli
