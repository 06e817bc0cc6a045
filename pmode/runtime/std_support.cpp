// What libstdc++'s headers leave to its library and the containers need:
// std::string's members (the headers declare them extern templates), the
// hash of a byte string, and the bucket counts of the unordered containers.
// Our own code, in place of libstdc++'s.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <unordered_map>

template class std::basic_string<char>;

namespace std {

// FNV-1a, seeded.
size_t _Hash_bytes(const void* ptr, size_t len, size_t seed) {
  const unsigned char* p = static_cast<const unsigned char*>(ptr);
  uint32_t h = 2166136261u ^ static_cast<uint32_t>(seed);
  for (size_t i = 0; i < len; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

size_t _Fnv_hash_bytes(const void* ptr, size_t len, size_t seed) { return _Hash_bytes(ptr, len, seed); }

namespace __detail {

namespace {

// Primes, each about twice the one before, up to the largest size_t prime.
constexpr uint32_t kPrimes[] = {
    2u,        3u,        5u,        7u,         11u,        17u,        29u,         53u,         97u,
    193u,      389u,      769u,      1543u,      3079u,      6151u,      12289u,      24593u,      49157u,
    98317u,    196613u,   393241u,   786433u,    1572869u,   3145739u,   6291469u,    12582917u,   25165843u,
    50331653u, 100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 4294967291u};

size_t resizeAt(size_t buckets, float max_load_factor) {
  const double at = static_cast<double>(buckets) * max_load_factor;
  return at >= 4294967295.0 ? static_cast<size_t>(-1) : static_cast<size_t>(at);
}

}  // namespace

size_t _Prime_rehash_policy::_M_next_bkt(size_t n) const {
  if (n == 0) {
    _M_next_resize = 0;
    return 1;
  }
  size_t bkt = kPrimes[sizeof(kPrimes) / sizeof(kPrimes[0]) - 1];
  for (uint32_t p : kPrimes)
    if (p >= n) {
      bkt = p;
      break;
    }
  _M_next_resize = resizeAt(bkt, _M_max_load_factor);
  return bkt;
}

pair<bool, size_t> _Prime_rehash_policy::_M_need_rehash(size_t n_bkt, size_t n_elt, size_t n_ins) const {
  if (n_elt + n_ins <= _M_next_resize) return {false, 0};
  const double min_bkts = static_cast<double>(n_elt + n_ins) / _M_max_load_factor;
  if (min_bkts >= static_cast<double>(n_bkt)) {
    const size_t wanted = static_cast<size_t>(min_bkts) + 1;
    const size_t grown = n_bkt * _S_growth_factor;
    return {true, _M_next_bkt(wanted > grown ? wanted : grown)};
  }
  _M_next_resize = resizeAt(n_bkt, _M_max_load_factor);
  return {false, 0};
}

}  // namespace __detail
}  // namespace std
