#pragma once
// Whether this test program is built with AddressSanitizer. A few long runs
// only repeat, ten times slower, what the release build already plays through
// the same deterministic steps; under the sanitizer they are skipped, so its
// time goes on the tests that reach code the others do not.
namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace test_support
