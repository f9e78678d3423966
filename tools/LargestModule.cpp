/*
 * Builds a synthetic exam as one string: a header line, then each question line followed by its
 * answer lines, then the end line. Wording, text lengths and the place of the correct answers come
 * from one number stream seeded with a constant, so an added, dropped or reordered draw changes
 * the text after it. AppendLine scrambles each line once it is complete.
 */
#include "tools/LargestModule.h"

#include "core/ModuleLines.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 48> Words = {
    "router",   "switch",    "packet",     "frame",     "address",     "subnet",  "gateway",
    "protocol", "port",      "interface",  "network",   "server",      "client",  "request",
    "response", "session",   "encryption", "key",       "certificate", "user",    "group",
    "file",     "directory", "permission", "process",   "service",     "daemon",  "kernel",
    "module",   "partition", "volume",     "backup",    "snapshot",    "cluster", "node",
    "latency",  "bandwidth", "throughput", "broadcast", "multicast",   "route",   "table",
    "firewall", "rule",      "policy",     "account",   "password",    "log"};

// A small fixed generator so that the same sizes always give the same module.
class TextSource
{
public:
    // Xorshift step: a nonzero state leads to another nonzero state, while a seed of zero would
    // give zeros for ever.
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Both ends are included and `low` must not exceed `high`: Between(12, 70) takes a remainder
    // of 0 to 58 and adds 12.
    int Between(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }

    // Words up to about `length` characters, starting with a capital letter.
    std::string Sentence(int length)
    {
        std::string text;
        // The length is tested before a word is added, so the text can overshoot, by up to 11
        // characters with a space and "certificate". `length` must be at least 1, or there is no
        // first letter to capitalize.
        while (static_cast<int>(text.size()) < length) {
            if (!text.empty()) {
                text += ' ';
            }
            text += Words[Next() % Words.size()];
        }
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text;
    }

private:
    std::uint32_t state_ = 2463534242u;
};

// Generated text is plain ASCII, which every module can hold.
void AppendLine(std::string& bytes, std::string_view plain)
{
    bytes += EncodeLine(plain).value_or("");
    bytes += "\r\n";
}

} // namespace

std::optional<std::string> GenerateModule(int questions, int answerLines)
{
    if (questions < 1 || answerLines < 2 * questions || answerLines > 16 * questions) {
        return std::nullopt;
    }

    TextSource source;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(questions) * 260 + answerLines * 50u);
    AppendLine(bytes, "**~V1~NGenerated Practice Exam " + std::to_string(questions));

    // The first `extra` questions take one more line: 100000 lines over 32767 questions give 3
    // each with 1699 left over, so questions 1 to 1699 get 4. A base of 16 leaves no remainder, so
    // no question gets 17.
    const int base = answerLines / questions;
    const int extra = answerLines % questions;
    for (int q = 1; q <= questions; ++q) {
        const int answers = base + (q <= extra ? 1 : 0);
        const bool multiple = q % 4 == 0;
        std::string question =
            "!!~Q" + std::to_string(q) + ". " + source.Sentence(source.Between(60, 180)) + "?";
        if (multiple) {
            question += "~BRChoose two.";
        }
        question += multiple ? "~M1" : "~M0";
        question += "~E";
        if (q % 10 == 0) {
            question += "exhibit" + std::to_string(q % 7) + ".png";
        }
        question += "~Whttp://www.proctora.example/explain/q" + std::to_string(q) + ".htm";
        question += "~AModule team~CReviewed " + std::to_string(2020 + q % 7);
        AppendLine(bytes, question);

        const int correct = multiple ? 2 : 1;
        // Correct answers stand next to each other, and the start is drawn so that the run fits:
        // two among three answers start at 0 or 1. With at least two answers the divisor is never
        // below 1.
        const int firstCorrect = static_cast<int>(source.Next() % (answers - correct + 1));
        for (int a = 0; a < answers; ++a) {
            const bool isCorrect = a >= firstCorrect && a < firstCorrect + correct;
            AppendLine(bytes, (isCorrect ? "+" : "") + source.Sentence(source.Between(12, 70)));
        }
    }
    AppendLine(bytes, "/**");
    return bytes;
}

std::string LargestModule()
{
    // Dereferenced without a test because the constants are in range: 100000 lies between 2 *
    // 32767 = 65534 and 16 * 32767 = 524272.
    return *GenerateModule(LargestModuleQuestions, LargestModuleAnswerLines);
}
