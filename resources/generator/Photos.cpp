// The photo folder: painted landscapes plus real photographs from Debian's mate-backgrounds.

#include "Art.h"
#include "Scenes.h"

namespace art {

// The painted scenes are passed as functions together with their file names. They need no outside
// files, so they come before the check on systemPhotos.
void MakePhotos(Library& library, const std::string& systemPhotos) {
    library.saveJpeg("Photo", "photo-alpine-lake.jpg", AlpineLake);
    library.saveJpeg("Photo", "photo-sunset-sea.jpg", SunsetSea);
    library.saveJpeg("Photo", "photo-city-dusk.jpg", CityDusk);
    library.saveJpeg("Photo", "photo-tulip-field.jpg", TulipField);
    library.saveJpeg("Photo", "photo-northern-lights.jpg", NorthernLights);
    library.saveJpeg("Photo", "photo-tropical-beach.jpg", TropicalBeach);
    library.saveJpeg("Photo", "photo-rolling-hills.jpg", RollingHills);
    library.saveJpeg("Photo", "photo-desert-dunes.jpg", DesertDunes);
    // An empty path means no photographs are wanted, and the eight painted scenes are the whole
    // result.
    if (systemPhotos.empty()) return;
    // Pairs a file name in the systemPhotos folder with the name it gets here. The source must
    // match the file exactly, including capitals on Linux.
    const struct {
        const char* source;
        const char* name;
    } photos[] = {{"Aqua.jpg", "photo-water-drop.jpg"},
                  {"Dune.jpg", "photo-beach-grass.jpg"},
                  {"FreshFlower.jpg", "photo-orange-gerbera.jpg"},
                  {"Garden.jpg", "photo-marigold.jpg"},
                  {"LadyBird.jpg", "photo-ladybird.jpg"},
                  {"RainDrops.jpg", "photo-rain-drops.jpg"},
                  {"Storm.jpg", "photo-storm-clouds.jpg"},
                  {"TwoWings.jpg", "photo-dandelion-seeds.jpg"},
                  {"YellowFlower.jpg", "photo-yellow-daisy.jpg"}};
    // The slash is added here, so systemPhotos is given without one at the end.
    for (const auto& photo : photos)
        library.importJpeg("Photo", photo.name, systemPhotos + "/" + photo.source, 800, 600);
}

}  // namespace art
