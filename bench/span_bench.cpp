// The texture span alone: one picture drawn over a whole 1080 x 1920 frame,
// magnified, at its own size or shrunk, plain, tinted or through a colour
// mix (brightness and grey), by each span path the processor has (one
// pixel, two or four a vector register). Pixels a second.
#include <cmath>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/render/Rasterizer.h"

namespace {

using namespace Engine;

constexpr int kWidth = 1080, kHeight = 1920;

// As the game's art is: a disc of flat colours in squares of 12 texels, its
// rim fading out, on transparent ground.
Texture2D Picture(int width, int height) {
    Texture2D tex(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(width);
            const float fy = static_cast<float>(y) / static_cast<float>(height);
            const float d = std::hypot(fx - 0.5f, fy - 0.5f);
            const int a = d < 0.35f ? 255 : d < 0.45f ? static_cast<int>((0.45f - d) * 2550.0f) : 0;
            const int bx = x / 12, by = y / 12;
            tex.SetPixel32(x, y,
                           {static_cast<std::uint8_t>(bx * 37), static_cast<std::uint8_t>(by * 23),
                            static_cast<std::uint8_t>((bx + by) * 11), static_cast<std::uint8_t>(a)});
        }
    return tex;
}

class Mixed : public Sampler {
public:
    Mixed(const TextureSampler& inner, const ColorMix& mix) : m_Inner(inner), m_Mix(mix) {}
    Color Sample(float u, float v) const override { return m_Inner.Sample(u, v); }
    const TextureSampler* PlainTexture() const override { return &m_Inner; }
    const ColorMix* PlainMix() const override { return &m_Mix; }

private:
    const TextureSampler& m_Inner;
    ColorMix m_Mix;
};

enum Look { kWhite, kTinted, kGreyer };

// range(0): texels across the frame's width per 1080 pixels x 100 (the
// picture's scale), range(1): the look, range(2): the span path.
void BM_Span(benchmark::State& state) {
    const auto path = static_cast<SpanPath>(state.range(2));
    if (path > Rasterizer::WidestSpanPath()) {
        state.SkipWithError("this processor has no such path");
        return;
    }
    Rasterizer::UseSpanPath(path);
    const int texWidth = static_cast<int>(state.range(0)) * kWidth / 100;
    const int texHeight = static_cast<int>(state.range(0)) * kHeight / 100;
    const Texture2D tex = Picture(texWidth, texHeight);
    const TextureSampler texture(tex, Rect(0, 0, static_cast<float>(texWidth), static_cast<float>(texHeight)), true,
                                 false);
    ColorMix greyer;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) greyer.factors[i][j] = 0.8f * ((i == j ? 0.6f : 0.0f) + 0.4f * 0.33f);
    const Mixed mixed(texture, greyer);
    const Look look = static_cast<Look>(state.range(1));
    const Sampler& sampler = look == kGreyer ? static_cast<const Sampler&>(mixed) : texture;
    const Color tint = look == kTinted ? Color{0.9f, 0.8f, 1.0f, 0.7f} : Color::white();
    Surface frame(kWidth, kHeight);
    frame.Clear({40, 80, 120, 255});
    Rasterizer raster(frame);
    auto corner = [&](float x, float y, float u, float v) {
        RasterVertex r;
        r.x = x;
        r.y = y;
        r.u = u;
        r.v = v;
        r.color = tint;
        return r;
    };
    const RasterVertex q[4] = {corner(0, kHeight, 0, 0), corner(kWidth, kHeight, 1, 0), corner(kWidth, 0, 1, 1),
                               corner(0, 0, 0, 1)};
    const PixelRect all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        raster.FillTriangle(q[0], q[1], q[2], all, &sampler);
        raster.FillTriangle(q[0], q[2], q[3], all, &sampler);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    Rasterizer::UseSpanPath(Rasterizer::WidestSpanPath());
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scale", "look", "path"});
    for (int scale : {50, 100, 140})
        for (int look : {kWhite, kTinted, kGreyer})
            for (int path : {0, 1, 2}) b->Args({scale, look, path});
}

BENCHMARK(BM_Span)->Apply(Cases)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
