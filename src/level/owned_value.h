#pragma once
// A value that anyone may read and only its owner may change. The level's counters and the
// attempt's outcome flags are of this kind: the things they count report what happened through
// the owner's operations (a zombie killed, a bullet gone, ...), and never assign them.

namespace qv {

template <class T, class Owner>
class OwnedValue {
 public:
  OwnedValue() = default;
  OwnedValue(const OwnedValue&) = delete;
  OwnedValue& operator=(const OwnedValue&) = delete;

  operator T() const { return value_; }

 private:
  friend Owner;

  OwnedValue& operator=(T value) {
    value_ = value;
    return *this;
  }
  OwnedValue& operator+=(T by) {
    value_ += by;
    return *this;
  }
  OwnedValue& operator-=(T by) {
    value_ -= by;
    return *this;
  }
  OwnedValue& operator++() { return *this += 1; }
  OwnedValue& operator--() { return *this -= 1; }

  T value_{};
};

}  // namespace qv
