#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 64-bit Mersenne Twister: the very numbers of std::mt19937_64 for the same seed, so seeded
// loads keep their order. The standard library's twist branches on a random bit and so guesses
// wrong for every other number; a large load draws over a million keys, and that branch alone
// was a tenth of its time.
class MersenneTwister64
{
public:
    explicit MersenneTwister64(std::uint64_t seed)
    {
        state_[0] = seed;
        for (std::size_t i = 1; i < N; ++i) {
            state_[i] = 6364136223846793005ULL * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
        }
    }

    std::uint64_t operator()()
    {
        if (next_ == N) {
            Twist();
        }
        std::uint64_t x = state_[next_++];
        x ^= (x >> 29) & 0x5555555555555555ULL;
        x ^= (x << 17) & 0x71D67FFFEDA60000ULL;
        x ^= (x << 37) & 0xFFF7EEE000000000ULL;
        return x ^ (x >> 43);
    }

private:
    static constexpr std::size_t N = 312;
    static constexpr std::size_t M = 156;
    static constexpr std::uint64_t UpperBits = ~std::uint64_t{0} << 31;

    static std::uint64_t Mix(std::uint64_t word, std::uint64_t nextWord, std::uint64_t farWord)
    {
        const std::uint64_t y = (word & UpperBits) | (nextWord & ~UpperBits);
        // The matrix is added when the low bit is set, by a mask rather than a branch.
        return farWord ^ (y >> 1) ^ ((std::uint64_t{0} - (y & 1)) & 0xB5026F5AA96619E9ULL);
    }

    void Twist()
    {
        std::size_t i = 0;
        for (; i < N - M; ++i) {
            state_[i] = Mix(state_[i], state_[i + 1], state_[i + M]);
        }
        for (; i < N - 1; ++i) {
            state_[i] = Mix(state_[i], state_[i + 1], state_[i + M - N]);
        }
        state_[N - 1] = Mix(state_[N - 1], state_[0], state_[M - 1]);
        next_ = 0;
    }

    std::array<std::uint64_t, N> state_{};
    std::size_t next_ = N;
};
