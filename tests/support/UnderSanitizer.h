#pragma once
// Whether the program runs under the address or undefined-behaviour sanitizer, where a
// frame or a decode costs several times more: long sweeps then take fewer samples.
// (GCC says so with __SANITIZE_ADDRESS__; clang only through __has_feature.)

namespace velmora::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// Whether AddressSanitizer watches the program: it then reports a crash itself.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace velmora::testing
