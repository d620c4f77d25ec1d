/*
 * Fingerprints source files by size and modification time, and extends a slot's recipe by copying
 * it, because recipes are shared and constant.
 */
#include "canvas/SlotRecipe.h"

#include <sys/stat.h>

namespace vt {

SourceFile DescribeFile(const std::string& path) {
    struct stat st {};
    // A directory or device counts as unreadable too, giving the empty record that StillSame
    // rejects.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {path, uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool StillSame(const SourceFile& file) {
    if (file.Empty()) return false;
    const SourceFile now = DescribeFile(file.path);
    return !now.Empty() && now.size == file.size && now.modifiedNs == file.modifiedNs;
}

RecipeRef AfterEdit(const RecipeRef& recipe, const std::optional<std::vector<RecipeStep>>& steps) {
    // Steps that are present but empty still give a recipe.
    if (!recipe || !steps) return nullptr;
    SlotRecipe more = *recipe;
    more.steps.insert(more.steps.end(), steps->begin(), steps->end());
    return MakeRecipe(std::move(more));
}

}  // namespace vt
