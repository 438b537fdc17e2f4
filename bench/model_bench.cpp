// Model operations on a 50 MB, 800,000-line document: typing, whole-text writes, load, conversion.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "TextCodec.h"
#include "TextModel.h"

using namespace tagsmith;

namespace {

// Lines of markup-like text of varying length with some code page 1254 letters, CR LF separated.
const std::string &document()
{
    // Built once, on first use, by a lambda that fills a static, so every benchmark shares one
    // text and no timed loop pays for building it. The fixed seed 42 makes the text the same in
    // every run.
    static const std::string text = [] {
        std::mt19937 random(42);
        const std::string words[]
            = {"<td>", "</td>", "class=\"x\"", "\xd0\xfe\xfd", "lorem", "ipsum", "<?php", "?>"};
        std::string out;
        // 52 << 20 is 52 MiB, room for 800,000 lines of roughly 20 to 120 bytes plus CR LF, so the
        // string is not grown again and again.
        out.reserve(52 << 20);
        for (int line = 0; line < 800000; ++line) {
            // Each line aims at 20 to 109 bytes. Words and spaces are added until the target is
            // reached, so a line can pass it by one word and its space.
            const int target = 20 + static_cast<int>(random() % 90);
            const size_t start = out.size();
            while (out.size() - start < static_cast<size_t>(target)) {
                out += words[random() % std::size(words)];
                out += ' ';
            }
            out += "\r\n";
        }
        return out;
    }();
    return text;
}

std::string withChange(std::string text)
{
    // A middle byte of 'Q' becomes 'R' and any other becomes 'Q', so the result always differs
    // from its input in exactly one byte and keeps the same length.
    text[text.size() / 2] = text[text.size() / 2] == 'Q' ? 'R' : 'Q';
    return text;
}

std::string toLf(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops only a CR directly followed by LF, so "a\r\nb\rc" becomes "a\nb\rc".
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    }
    return out;
}

void typeCharacterInMiddle(benchmark::State &state)
{
    TextModel model;
    model.assignText(document());
    model.setSelStart(model.length() / 2);
    for (auto _ : state) {
        // Each iteration types at the caret, so the text grows by one byte per iteration.
        model.typeText("x");
        // The status bar reads these after every change.
        benchmark::DoNotOptimize(model.lineCount());
        benchmark::DoNotOptimize(model.length());
        benchmark::DoNotOptimize(model.lineFromPosition(model.selStart()));
    }
}
BENCHMARK(typeCharacterInMiddle);

// A view that does nothing but move the caret as a user would.
class CaretView : public TextModelObserver
{
public:
    explicit CaretView(TextModel &model)
        : m_model(model)
    {
        model.addObserver(this);
    }
    void textReplaced(int32_t, int32_t, int32_t) override { }
    void selectionSet(bool) override { }
    // Moves the caret through selectionMovedInView with a length of 0, the path a view uses,
    // rather than through setSelStart.
    void userSelects(int32_t caret) { selectionMovedInView(m_model, caret, 0); }

private:
    TextModel &m_model;
};

void typeAndBackspaceAcrossDocument(benchmark::State &state)
{
    // Jumps between far-apart lines, so the line index's pending step moves every time.
    TextModel model;
    model.assignText(document());
    CaretView view(model);
    std::mt19937 random(7);
    for (auto _ : state) {
        // A random position below the current length. Typing and then deleting one character
        // leaves the text as it was, so the length stays the same on every iteration.
        view.userSelects(static_cast<int32_t>(random() % model.length()));
        model.typeText("y");
        model.backspace();
        benchmark::DoNotOptimize(model.lineCount());
    }
}
BENCHMARK(typeAndBackspaceAcrossDocument);

void backspace(benchmark::State &state)
{
    TextModel model;
    model.assignText(document());
    model.setSelStart(model.length() / 2);
    for (auto _ : state) {
        // Deletes one character per iteration before the middle, so the text shrinks as the
        // iterations go on.
        model.backspace();
        benchmark::DoNotOptimize(model.lineCount());
        benchmark::DoNotOptimize(model.length());
    }
}
BENCHMARK(backspace);

// The member pointer lets one body time both writeText and assignText. Flipping between the
// document and its one-byte variant means every call differs from the model's current text in
// exactly one byte.
template<void (TextModel::*Set)(std::string_view)> void wholeTextChangedInOnePlace(benchmark::State &state)
{
    const std::string other = withChange(document());
    TextModel model;
    (model.*Set)(document());
    bool flip = false;
    for (auto _ : state) {
        (model.*Set)(flip ? document() : other);
        flip = !flip;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document().size()));
}
BENCHMARK(wholeTextChangedInOnePlace<&TextModel::writeText>)
    ->Name("writeTextChangedInOnePlace")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(wholeTextChangedInOnePlace<&TextModel::assignText>)
    ->Name("assignTextChangedInOnePlace")
    ->Unit(benchmark::kMillisecond);

void assignNewDocument(benchmark::State &state)
{
    // Empty model to full document: the whole line index is built.
    for (auto _ : state) {
        // A new model in each iteration, so every assignment starts from an empty model.
        TextModel model;
        model.assignText(document());
        benchmark::DoNotOptimize(model.lineCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document().size()));
}
BENCHMARK(assignNewDocument)->Unit(benchmark::kMillisecond);

void loadFile(benchmark::State &state)
{
    const std::string paths[] = {"/tmp/tagsmith_bench_a.html", "/tmp/tagsmith_bench_b.html"};
    // Two LF-only files that differ in one byte, loaded in turn, so each load brings different
    // content. Iterations(4) fixes the count at four.
    std::ofstream(paths[0], std::ios::binary) << toLf(document());
    std::ofstream(paths[1], std::ios::binary) << toLf(withChange(document()));
    TextModel model;
    bool flip = false;
    for (auto _ : state) {
        model.load(paths[flip ? 1 : 0]);
        flip = !flip;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document().size()));
    for (const std::string &path : paths)
        std::remove(path.c_str());
}
BENCHMARK(loadFile)->Unit(benchmark::kMillisecond)->Iterations(4);

void saveFile(benchmark::State &state)
{
    TextModel model;
    model.assignText(document());
    for (auto _ : state)
        model.save("/tmp/tagsmith_bench_save.html");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document().size()));
    std::remove("/tmp/tagsmith_bench_save.html");
}
BENCHMARK(saveFile)->Unit(benchmark::kMillisecond);

void convertLfToCrLf(benchmark::State &state)
{
    const std::string lf = toLf(document());
    for (auto _ : state)
        benchmark::DoNotOptimize(toCrLf(lf));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lf.size()));
}
BENCHMARK(convertLfToCrLf)->Unit(benchmark::kMillisecond);

void codecToUtf8(benchmark::State &state)
{
    const Cp1254Codec codec;
    for (auto _ : state) {
        std::string out;
        codec.appendUtf8(out, document());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document().size()));
}
BENCHMARK(codecToUtf8)->Unit(benchmark::kMillisecond);

void codecToUtf8ReusedBuffer(benchmark::State &state)
{
    // The conversion alone, without the page faults of a fresh 55 MB string.
    const Cp1254Codec codec;
    std::string out;
    for (auto _ : state) {
        // clear() keeps the capacity of the earlier rounds, so later iterations write into memory
        // that is already mapped.
        out.clear();
        codec.appendUtf8(out, document());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document().size()));
}
BENCHMARK(codecToUtf8ReusedBuffer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
