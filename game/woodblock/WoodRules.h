// Small pure rules of the wood mode shared by the controller and its tests.
#pragma once

namespace Corbell::Game {

// Points of a move: 100 * (0 + 1 + ... + lines) + 10 per block put down.
inline int CalculateScore(int n_num, int x_num) {
    int lines = 0;
    for (int k = 1; k <= n_num; ++k) lines += k;
    return 100 * lines + 10 * x_num;
}

// The board camera's z for a screen: the reference shape is 1334 by 750,
// and the camera moves back by max(r, 1 / r) from -17.87.
inline float BoardCameraZ(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return -17.87f;
    const float r = (screenHeight / screenWidth) / 1.7786666f;
    return r > 1 ? -17.87f * r : -17.87f / r;
}

} // namespace Corbell::Game
