#pragma once
// A Boost text input archive over bytes the caller owns, made for bodies
// that a hostile peer may have written. It reads the format of Boost's
// text_iarchive, but refuses any element count or string length that the
// bytes still unread cannot hold before anything is allocated, loads vectors
// and property trees element by element (so memory grows only with decoded
// data), and limits how deeply property trees nest (the loaders recurse once
// per level).
//
// The archive neither copies nor owns the bytes: they must outlive it. The
// constructor reads the archive header and throws like every load does; all
// refusals are payload_decoding_error, the rest are Boost's archive_exception.

#include <algorithm>
#include <cstddef>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <boost/archive/text_iarchive.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/utility.hpp>

namespace archive_oracle {

// A body that this archive refuses: a count or length that cannot fit in it,
// nesting too deep, or bytes after the archive.
class payload_decoding_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read-only stream buffer over [data, data + size); never copies.
class span_streambuf : public std::streambuf {
 public:
  span_streambuf(const char* data, std::size_t size) {
    char* begin = const_cast<char*>(data);  // only ever read through the get area
    setg(begin, begin, begin + size);
  }
  span_streambuf(const span_streambuf&) = delete;
  span_streambuf& operator=(const span_streambuf&) = delete;

  std::size_t remaining() const { return static_cast<std::size_t>(egptr() - gptr()); }
  std::size_t consumed() const { return static_cast<std::size_t>(gptr() - eback()); }

  // Hands out the next `n` unread bytes and skips them; `n` <= remaining().
  const char* take(std::size_t n) {
    const char* first = gptr();
    setg(eback(), gptr() + n, egptr());
    return first;
  }
};

namespace detail {
// Built before the archive base, which needs the stream in its constructor.
struct span_istream {
  span_istream(const char* data, std::size_t size) : buffer(data, size), stream(&buffer) {}
  span_streambuf buffer;
  std::istream stream;
};
}  // namespace detail

class bounded_text_iarchive
    : private detail::span_istream,
      public boost::archive::text_iarchive_impl<bounded_text_iarchive> {
 public:
  // Deep enough for any tree the server describes; shallow enough that the
  // recursive loaders (and the JSON writer that may print the tree later) stay
  // far from the end of an 8 MiB stack even under AddressSanitizer.
  static constexpr unsigned max_tree_depth = 512;
  // How many bytes of vector storage one unread byte may reserve.
  static constexpr std::size_t reserve_factor = 4;

  // Reads the archive header (signature and library version) from the bytes.
  bounded_text_iarchive(const char* data, std::size_t size);
  ~bounded_text_iarchive() override;
  bounded_text_iarchive(const bounded_text_iarchive&) = delete;
  bounded_text_iarchive& operator=(const bounded_text_iarchive&) = delete;

  std::size_t bytes_left() const { return buffer.remaining(); }

  // Throws unless only white space is left: a body of another payload type
  // often parses as a prefix of this one.
  void expect_end();

  // Counts one level of property-tree nesting for its lifetime; throws when
  // the tree gets deeper than max_tree_depth.
  class tree_level {
   public:
    explicit tree_level(bounded_text_iarchive& ar);
    ~tree_level() { --ar_.tree_depth_; }
    tree_level(const tree_level&) = delete;
    tree_level& operator=(const tree_level&) = delete;

   private:
    bounded_text_iarchive& ar_;
  };

 protected:
  friend class boost::archive::detail::interface_iarchive<bounded_text_iarchive>;
  friend class boost::archive::load_access;

  using boost::archive::text_iarchive_impl<bounded_text_iarchive>::load;
  void load(std::string& s);
  void load(boost::serialization::collection_size_type& count);

 private:
  unsigned tree_depth_ = 0;
};

// Reads the count (and item version) that precede the elements of a
// collection, as Boost's loaders do; the count is already bounded.
inline std::size_t load_collection_prefix(bounded_text_iarchive& ar) {
  boost::serialization::collection_size_type count;
  ar >> BOOST_SERIALIZATION_NVP(count);
  if (boost::serialization::library_version_type(3) < ar.get_library_version()) {
    boost::serialization::item_version_type item_version(0);
    ar >> BOOST_SERIALIZATION_NVP(item_version);
  }
  return count;
}

// Found by argument-dependent lookup instead of Boost's vector loader, which
// resizes to the announced count before reading an element. Room is reserved
// up front only as far as a few times the unread bytes justify (growing a
// large vector step by step costs as much again as decoding it); beyond that
// the vector grows with the elements that really arrive.
template <class U, class Allocator>
void serialize(bounded_text_iarchive& ar, std::vector<U, Allocator>& v, const unsigned int) {
  std::size_t count = load_collection_prefix(ar);
  v.clear();
  v.reserve(std::min(count, bounded_text_iarchive::reserve_factor * ar.bytes_left() / sizeof(U)));
  while (count-- > 0) {
    v.emplace_back();
    ar >> boost::serialization::make_nvp("item", v.back());
  }
}

// Instead of Boost's property-tree loader: bounds the depth, and moves each
// loaded child into place where Boost copies the whole subtree once per level.
// No payload type holds a pointer, so no loaded object's address is looked up
// again and none needs resetting after a move (here or in the vector above).
template <class K, class D, class C>
void serialize(bounded_text_iarchive& ar, boost::property_tree::basic_ptree<K, D, C>& tree,
               const unsigned int) {
  using tree_type = boost::property_tree::basic_ptree<K, D, C>;
  using value_type = typename tree_type::value_type;
  bounded_text_iarchive::tree_level level(ar);
  std::size_t count = load_collection_prefix(ar);
  tree.clear();
  while (count-- > 0) {
    value_type child;
    ar >> boost::serialization::make_nvp("item", child);
    auto placed = tree.push_back(value_type(child.first, tree_type()));
    placed->second.swap(child.second);
  }
  ar >> boost::serialization::make_nvp("data", tree.data());
}

}  // namespace archive_oracle
