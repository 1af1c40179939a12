/*
 * Appends bytes to a body without letting it pass a byte limit; a limit of zero or below admits no
 * bytes.
 */
#include "runtime/body_limit.h"

#include <algorithm>

bool AppendWithinLimit(Bytes& body, const std::uint8_t* data, std::size_t count, std::int64_t limit) {
  const std::uint64_t size = body.size();
  const std::uint64_t most = std::min<std::uint64_t>(limit > 0 ? limit : 0, body.max_size());
  const std::uint64_t room = most > size ? most - size : 0;
  const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(count, room));
  if (size + taken > body.capacity()) {
    // Capacity 600, size 500, limit 1000, 300 bytes: grown is 1200, so only 1000 is reserved.
    const std::uint64_t grown = std::max<std::uint64_t>(size + taken, 2 * std::uint64_t{body.capacity()});
    body.reserve(static_cast<std::size_t>(std::min(grown, most)));
  }
  body.insert(body.end(), data, data + taken);
  return taken == count;
}
