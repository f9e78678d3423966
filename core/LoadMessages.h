#pragma once

#include "core/LoadResult.h"

#include <string>
#include <string_view>

// The program's words for a module it refuses, shared by the program and the module tool. Each
// text keeps the encoding of what goes into it.

// The one refusal shown without the failure path: the header does not begin with "**".
std::string FileCorruptMessage(std::string_view siteUrl);

// The first message of the failure path; it names the site by its host (the address without its
// scheme).
std::string UnexpectedFailureMessage(std::string_view siteUrl);

// The second message of the failure path: "Error Number: " N, then "Description: " and the
// description, the two joined by `lineBreak` (the module tool prints them on one line).
std::string FailureDetailsMessage(const LoadResult& result, std::string_view lineBreak = "\r\n");
