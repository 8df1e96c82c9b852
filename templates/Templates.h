#pragma once
#include "platform/toolkit/Toolkit.h"

namespace vk::templates {

// Adds the three default templates, made from the user name and the current
// date and time, and selects the first.
void AddDefaultTemplates(toolkit::Toolkit& toolkit);

// Adds the user's saved templates from the template file to the template box.
void LoadTemplates(toolkit::Toolkit& toolkit);

// Template commands, dispatched by the event loop.
void ApplyTemplate(toolkit::Toolkit& toolkit);       // kTemplateBox
void SaveAsTemplate(toolkit::Toolkit& toolkit);      // kCmdAddTemplate, kCtxAddTemplate
void DeleteTemplate(toolkit::Toolkit& toolkit);      // kCmdDeleteTemplate
void DeleteAllTemplates(toolkit::Toolkit& toolkit);  // kCmdDeleteAllTemplates

}  // namespace vk::templates
