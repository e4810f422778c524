#include "catalogue/catalogue.h"

namespace taliven {}  // namespace taliven
