// Reading a value as text, and joining texts on the stack (on the heap once they outgrow it).
#include "component/internal/JoinedText.h"

#include <cstring>

#include "host/core/WideText.h"

namespace trel::imaging {

void JoinedText::append(const unsigned short* text) {
  if (text == nullptr) return;
  if (m_long.isPresent()) return m_long.append(text);
  const std::size_t length = trel::wideLength(text);
  if (m_length + length < kShortUnits) {
    std::memcpy(m_short + m_length, text, sizeof(unsigned short) * length);
    m_length += length;
    m_short[m_length] = 0;
    return;
  }
  m_long.assign(m_short, static_cast<int>(m_length));
  m_long.append(text, static_cast<int>(length));
}

const unsigned short* valueText(const trel::Value& value,
                                trel::BaseString<unsigned short>& written) {
  if (const auto* text = value.as<trel::StringValue>()) return text->getChars();
  value.getString(written);
  return written.c_str();
}

void JoinedText::append(const trel::Value& value) {
  trel::BaseString<unsigned short> written;
  append(valueText(value, written));
}

}  // namespace trel::imaging
