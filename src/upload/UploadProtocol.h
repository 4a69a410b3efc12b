#pragma once

#include <cstdint>
#include <functional>

// The upload to the board over the port that is open: the reset sequence
// on RTS and DTR, the image a byte at a time with a one-byte handshake
// before each, and the end sequence. The caller shows the dump.
namespace upload {

// The image, read from its first byte to its last. Its errors pass through
// the upload untouched; what such an error leaves open is the owner's to close.
class Image {
 public:
  virtual ~Image() = default;
  // False when the image cannot be opened.
  virtual bool Open() = 0;
  virtual bool AtEnd() = 0;
  virtual std::uint8_t Read() = 0;
  virtual void Close() = 0;
};

// What the caller does between the steps, for the dump.
struct Dump {
  // The reset sequence is over; no byte has been read yet.
  std::function<void()> started;
  // A byte came from the image; the board's answer to it is read next.
  std::function<void(std::uint8_t byte)> byteRead;
  // A byte went out and its pause is over; sent counts them, wrapping at 65536.
  std::function<void(std::uint16_t sent)> byteSent;
};

enum class Outcome {
  Done,            // the end sequence ran and the port is closed
  StoppedByBoard,  // the board answered 0x00: the port stays open, DTR up and RTS down
  DeviceGone,      // the device went away; the upload stopped there and the port is closed
};

// Opens the image and sends it; an image that does not open leaves only
// the end sequence.
Outcome Run(Image& image, const Dump& dump);

}  // namespace upload
