/*
 * Builds module files in memory for the tests: plain lines go through EncodeLine and are joined
 * with CR LF.
 */
#pragma once

#include "core/ModuleLines.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>

// Module file bytes from plain lines, each ended by CR LF.
inline std::string Scramble(std::initializer_list<std::string_view> plainLines)
{
    std::string bytes;
    for (const std::string_view line : plainLines) {
        const std::optional<std::string> raw = EncodeLine(line);
        // A line that cannot be encoded fails the running test but does not stop it; an empty line
        // takes its place, so later line numbers still agree.
        EXPECT_TRUE(raw) << "cannot encode: " << line;
        bytes += raw.value_or("") + "\r\n";
    }
    return bytes;
}

// The worked example of the module format.
inline const std::string& NetworkingEssentials()
{
    // Built on the first call and shared afterwards, hence the const reference.
    static const std::string bytes = Scramble({
        "**~NNetworking Essentials",
        "!!~QWhich device joins two networks?~M0~Erouter.gif~W~AModule team~CReviewed",
        "Hub",
        "+Router",
        "Repeater",
        "!!~QWhich of these are transport protocols?~BRChoose two.~M1~E~W~A~C",
        "+TCP",
        "+UDP",
        "IP",
        "/**",
    });
    return bytes;
}
