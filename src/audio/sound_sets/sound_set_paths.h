#pragma once

// Where a file named in a Motor.ini may be: inside the set's own folder, and nowhere else. A
// shared set must not read a user's other files, so the name is refused when it is absolute or
// steps up with "..", and after the links are followed it must still lie inside the folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace zendrov {

/// Largest recording a set may name, bytes: 64 MB.
inline constexpr std::uintmax_t kLargestRecordingBytes = 64u * 1024u * 1024u;

/// Why the name as written may not be used (German), or empty when it may. Looks at the text
/// alone: empty, absolute, or with a ".." part.
std::string setPathProblem(std::string_view name);

/// The file `name` names inside `setFolder`, with every link followed, or the German reason it
/// cannot be used: the rule above, a file that does not exist or is not a plain file, a link that
/// leads out of the folder, a file over kLargestRecordingBytes.
std::variant<std::filesystem::path, std::string> setFile(const std::filesystem::path& setFolder,
                                                         std::string_view name);

}  // namespace zendrov
