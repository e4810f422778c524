#include "app/language.h"

namespace taliven {

const std::vector<CaptionText>& englishCaptions() {
    static const std::vector<CaptionText> table = {
        {"TabSheet1", CaptionKind::Caption, 0, "Filters"},
    };
    return table;
}

}  // namespace taliven
