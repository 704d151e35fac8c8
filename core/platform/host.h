// Which kind of system the core is built for. This is the one question put to
// the compiler; code outside this folder reads the constant instead, so both
// kinds of host compile and are tested everywhere.
#pragma once

namespace quillmere {

#ifdef _WIN32
inline constexpr bool host_is_windows = true;
#else
inline constexpr bool host_is_windows = false;
#endif

}  // namespace quillmere
