#pragma once

#include "core/CodePage.h"
#include "core/ModuleLoader.h"
#include "tools/import/BankQuestion.h"
#include "tools/import/ModuleBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// A module made of a bank, as the engine reads it back.
struct ImportedModule
{
    std::string failure;
    // One line per question: "mode|text|answers", correct answers marked "+", then "|E=" the
    // exhibit, "|C=" the comment, "|K=" the topic and "|X=" the explanation text when they are
    // not empty. Line breaks show as "\n".
    std::vector<std::string> questions;
    std::vector<std::string> skipped; // "position: reason"
    std::vector<std::string> notes;
};

inline std::string Shown(std::string_view stored, TextEncoding encoding)
{
    std::string text = ModuleTextToUtf8(stored, encoding);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
        text.replace(at, 2, "\n");
    }
    return text;
}

inline ImportedModule ImportBank(const BankReading& reading, std::string_view examName = "Test")
{
    ImportedModule imported;
    const ModuleBuild build = BuildModule(reading, examName);
    imported.failure = build.failure;
    for (const ImportRemark& remark : build.skipped) {
        imported.skipped.push_back(remark.position + ": " + remark.text);
    }
    for (const ImportRemark& remark : build.notes) {
        imported.notes.push_back(remark.position + ": " + remark.text);
    }
    if (build.imported == 0) {
        EXPECT_EQ(build.module, "");
        return imported;
    }
    const ModuleRead read = ReadModule(build.module);
    EXPECT_EQ(read.result.outcome, LoadOutcome::Loaded) << read.result.description;
    const ModuleContents& contents = read.contents;
    const auto Shown = [&contents](std::string_view stored) {
        return ::Shown(stored, contents.header.encoding);
    };
    EXPECT_EQ(Shown(contents.examName), examName);
    EXPECT_EQ(static_cast<int>(contents.questions.size()), build.imported);
    for (const QuestionRow& row : contents.questions) {
        std::string line = std::string(row.mode) + "|" + Shown(row.text) + "|";
        std::string separator;
        for (const AnswerRow& answer : contents.answers) {
            if (answer.question == row.number) {
                line += separator + (answer.correct == "1" ? "+" : "") + Shown(answer.text);
                separator = ";";
            }
        }
        line += row.exhibit.empty() ? "" : "|E=" + Shown(row.exhibit);
        line += row.comment.empty() ? "" : "|C=" + Shown(row.comment);
        line += row.topic.empty() ? "" : "|K=" + Shown(row.topic);
        line += row.explanationText.empty() ? "" : "|X=" + Shown(row.explanationText);
        EXPECT_EQ(row.explanation, "");
        EXPECT_EQ(row.author, "");
        imported.questions.push_back(line);
    }
    return imported;
}

// One case of a reader's table: a bank and what the module made of it holds.
struct BankCase
{
    const char* name;
    std::string bank;
    std::vector<std::string> questions;
    std::vector<std::string> skipped;
};

template <typename Reader> void ExpectImports(const BankCase& c, Reader read)
{
    const ImportedModule imported = ImportBank(read(c.bank));
    EXPECT_EQ(imported.failure, "") << c.name;
    EXPECT_EQ(imported.questions, c.questions) << c.name;
    EXPECT_EQ(imported.skipped, c.skipped) << c.name;
}
