// The values a list item shows, shared among the items that show one defined
// list: after each variable made, a model of ten thousand variables would
// otherwise copy their ten thousand names into each of the dozens of list
// boxes that list them. The texts are never changed in place: a holder given
// other texts holds a list of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestra {

class SharedTexts {
 public:
  using Texts = std::vector<std::string>;

  SharedTexts() = default;
  SharedTexts& operator=(Texts texts) {
    texts_ = texts.empty() ? nullptr : std::make_shared<const Texts>(std::move(texts));
    return *this;
  }
  // Holds TEXTS with whoever else holds them.
  void share(std::shared_ptr<const Texts> texts) { texts_ = std::move(texts); }
  bool shares(const std::shared_ptr<const Texts>& texts) const { return texts_ == texts; }

  const Texts& get() const { return texts_ ? *texts_ : none(); }
  // Read where a vector of texts is asked for.
  operator const Texts&() const { return get(); }

  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  const std::string& operator[](std::size_t k) const { return get()[k]; }
  const std::string& front() const { return get().front(); }
  Texts::const_iterator begin() const { return get().begin(); }
  Texts::const_iterator end() const { return get().end(); }
  void clear() { texts_.reset(); }

  friend bool operator==(const SharedTexts& a, const Texts& b) { return a.get() == b; }

 private:
  static const Texts& none() {
    static const Texts kNone;
    return kNone;
  }
  std::shared_ptr<const Texts> texts_;
};

}  // namespace kestra
