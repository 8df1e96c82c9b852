#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/AtomicFile.h"
#include "platform/toolkit/Toolkit.h"

namespace vk::templates {

// The template box's state between commands: how many default templates
// still stand at its front. Entries are only ever added at the end, so the
// defaults left stay a prefix; counting them keeps the file free of them
// without dropping user templates that moved up into the first positions.
struct TemplateState {
    int defaultsAtFront = 0;
    // The template file's templates could not all be loaded (memory ran out):
    // a save, which writes the box's, would lose them, so the file stays.
    bool keepFile = false;
};

// Replaces the keywords of a text, or gives the empty text when there are none.
using KeywordExpander = std::function<std::string(std::string_view)>;

// Adds the three default templates, made from the user name and the current
// date and time, and selects the first.
void AddDefaultTemplates(toolkit::Toolkit& toolkit, TemplateState& state);

// Adds the user's saved templates from the template file to the template box.
// A file too large for memory adds none, warns, and sets state.keepFile.
void LoadTemplates(toolkit::Toolkit& toolkit, TemplateState& state);
void LoadTemplates(toolkit::Toolkit& toolkit);  // where no save follows

// Writes the box's user templates to the template file; the default templates
// still at the front of the box stay out. Reports nothing: the commands tell
// the outcome.
os::WriteOutcome SaveTemplates(toolkit::Toolkit& toolkit, const TemplateState& state);

// Template commands, dispatched by the event loop.
void ApplyTemplate(toolkit::Toolkit& toolkit);  // kTemplateBox
void SaveAsTemplate(toolkit::Toolkit& toolkit, const TemplateState& state,
                    const KeywordExpander& expand);  // kCmdAddTemplate, kCtxAddTemplate
void DeleteTemplate(toolkit::Toolkit& toolkit, TemplateState& state);      // kCmdDeleteTemplate
void DeleteAllTemplates(toolkit::Toolkit& toolkit, TemplateState& state);  // kCmdDeleteAllTemplates

}  // namespace vk::templates
