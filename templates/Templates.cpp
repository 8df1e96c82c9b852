#include "templates/Templates.h"

#include <string>

#include "platform/os/Clock.h"
#include "platform/os/Environment.h"
#include "platform/text/DateMask.h"
#include "ids/Ids.h"

namespace vk::templates {

void AddDefaultTemplates(toolkit::Toolkit& toolkit) {
    const os::LocalTime now = os::localTime();
    toolkit.comboAdd(ids::kTemplateBox, "Hallo, mein Name ist " + os::userName() + ".");
    toolkit.comboAdd(ids::kTemplateBox,
                     "Heute ist der " + text::formatDate("%dd.%mm.%yyyy", now) + ".");
    toolkit.comboAdd(ids::kTemplateBox, "Es ist " + text::formatDate("%hh:%ii", now) + ".");
    toolkit.comboSelect(ids::kTemplateBox, 0);
}

// The template file and the template commands come with the templates work;
// until then the box holds the default templates alone.
void LoadTemplates(toolkit::Toolkit&) {}
void ApplyTemplate(toolkit::Toolkit&) {}
void SaveAsTemplate(toolkit::Toolkit&) {}
void DeleteTemplate(toolkit::Toolkit&) {}
void DeleteAllTemplates(toolkit::Toolkit&) {}

}  // namespace vk::templates
