/*
 * Registers the three fields with the describer under text names that are separate from the C++
 * member names.
 */
#include "world/row_to_saving_text.h"

#include "engine/content/describe.h"

namespace Lodestride {

void RowToSavingText::Describe(Engine::Describer<RowToSavingText>& d) {
  d.Field("row", &RowToSavingText::row);
  d.Field("column", &RowToSavingText::column);
  d.Field("savingText", &RowToSavingText::savingText);
}

}  // namespace Lodestride
