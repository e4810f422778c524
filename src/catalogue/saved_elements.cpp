#include "catalogue/saved_elements.h"

namespace taliven {

std::string formatSavedElements(const Catalogue&) { return {}; }
int overlaySavedElements(std::string_view, Catalogue&) { return 0; }

}  // namespace taliven
