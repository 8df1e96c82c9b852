#pragma once
// The gender of a German noun, for the endings of an ordinal before it ("ein drittes Kind",
// "in der dritten Reihe"). From a table generated from a dictionary (NounGenders.py): a
// compound takes the gender of its longest ending in the table ("Hauptbahnhof" as "Bahnhof").
#include <optional>

#include "speechlib/normalizer/Numbers.h"
#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// The noun as written ("Reihe", "Übung"); none when the table and the suffixes do not tell.
std::optional<Gender> nounGender(Text noun);

}  // namespace vk::speechlib::normalizer
