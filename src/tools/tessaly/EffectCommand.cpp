// tessaly effect: the editor's effects applied in order, each named as the effect catalogue names
// it, with the numbers the catalogue lets the command line give.

#include <string>
#include <vector>

#include "editor/EffectCatalogue.h"
#include "imaging/Picture.h"
#include "output/SavePicture.h"
#include "tools/tessaly/Arguments.h"

namespace vt::cli {

namespace {

// The values the command line gives, in order.
std::vector<size_t> GivenValues(const Effect& effect) {
    std::vector<size_t> given;
    for (size_t i = 0; i < effect.ValueCount(); ++i)
        if (effect.values[i].commandLine != OnCommandLine::kFixed) given.push_back(i);
    return given;
}

// Comma-separated whole numbers, one for each given value and each within that value's range.
bool ParseGiven(const std::string& text, const std::vector<size_t>& given, EffectStep& step) {
    size_t pos = 0;
    for (size_t n = 0;; ++n) {
        const size_t comma = text.find(',', pos);
        if (n >= given.size()) return false;
        const EffectValue& value = step.effect->values[given[n]];
        long v = 0;
        if (!ParseNumber(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos),
                         long(value.low), long(value.high), v))
            return false;
        step.values[given[n]] = double(v);
        if (comma == std::string::npos) return n + 1 == given.size();
        pos = comma + 1;
    }
}

}  // namespace

std::string EffectUsage() {
    // The list goes on under the description's column, broken between effects.
    constexpr size_t kColumn = 35, kWidth = 95;
    std::string text =
        "  effect IN OUT OP...              apply editor effects in order and write OUT; each OP is\n";
    std::string line;
    const auto effects = Effects();
    for (size_t i = 0; i < effects.size(); ++i) {
        std::string word = effects[i].usage ? effects[i].usage : effects[i].name;
        if (i + 1 < effects.size()) word += ",";
        if (!line.empty() && kColumn + line.size() + 1 + word.size() > kWidth) {
            text += std::string(kColumn, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return text + std::string(kColumn, ' ') + line + "\n";
}

// Every operation is checked before the picture is read, so a bad one writes nothing.
int EffectCommand(const Args& args) {
    if (args.size() < 3) return Failure("effect", "takes an input, an output and at least one operation");
    std::vector<EffectStep> plan;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& text = args[i];
        const size_t equals = text.find('=');
        const Effect* effect = FindEffect(text.substr(0, equals));
        if (effect == nullptr) return Failure(text, "unknown effect");
        EffectStep step = DefaultStep(*effect);
        const std::vector<size_t> given = GivenValues(*effect);
        bool required = false;
        for (size_t v : given)
            required = required || effect->values[v].commandLine == OnCommandLine::kRequired;
        if (equals == std::string::npos) {
            if (required) return Failure(text, "needs numbers after =");
        } else if (given.empty() || !ParseGiven(text.substr(equals + 1), given, step)) {
            return Failure(text, "bad numbers for this effect");
        }
        plan.push_back(step);
    }
    Picture picture;
    if (!picture.Load(args[0], PictureTypeFromExtension(args[0])))
        return Failure(args[0], picture.LastError());
    for (size_t i = 0; i < plan.size(); ++i)
        if (!ApplyStep(picture, plan[i])) return Failure(args[i + 2], "the effect failed");
    std::string error;
    if (!SavePictureToPath(picture, args[1], error)) return Failure(args[1], error);
    return 0;
}

}  // namespace vt::cli
