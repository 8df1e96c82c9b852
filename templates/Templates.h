#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/toolkit/Toolkit.h"

namespace vk::templates {

// Replaces the keywords of a text, or gives the empty text when there are none.
using KeywordExpander = std::function<std::string(std::string_view)>;

// Adds the three default templates, made from the user name and the current
// date and time, and selects the first.
void AddDefaultTemplates(toolkit::Toolkit& toolkit);

// Adds the user's saved templates from the template file to the template box.
void LoadTemplates(toolkit::Toolkit& toolkit);

// Writes the box's user templates to the template file; the default templates
// still at the front of the box stay out.
void SaveTemplates(toolkit::Toolkit& toolkit);

// Template commands, dispatched by the event loop.
void ApplyTemplate(toolkit::Toolkit& toolkit);  // kTemplateBox
void SaveAsTemplate(toolkit::Toolkit& toolkit,
                    const KeywordExpander& expand);  // kCmdAddTemplate, kCtxAddTemplate
void DeleteTemplate(toolkit::Toolkit& toolkit);      // kCmdDeleteTemplate
void DeleteAllTemplates(toolkit::Toolkit& toolkit);  // kCmdDeleteAllTemplates

}  // namespace vk::templates
