#include "UploadProtocol.h"

#include "serial/RSCOM.h"

namespace upload {
namespace {

Outcome StopForGoneDevice(Image& image) {
  image.Close();
  ClosePort();
  return Outcome::DeviceGone;
}

}  // namespace

Outcome Run(Image& image, const Dump& dump) {
  if (image.Open()) {
    SetRTS(1);
    DelayMs(10);
    SetDTR(1);
    DelayMs(100);
    SetRTS(0);
    DelayMs(400);

    std::uint16_t sent = 0;
    dump.started();
    while (!image.AtEnd()) {
      const std::uint8_t byte = image.Read();
      dump.byteRead(byte);
      // 0x00 stops at once: no end sequence, and the port stays open.
      const std::int32_t answer = ReadByte();
      if (answer == 0) {
        image.Close();
        return Outcome::StoppedByBoard;
      }
      // The byte in hand stays in the dump like a byte the board refused.
      if (answer < 0 && PortDeviceGone()) return StopForGoneDevice(image);
      WriteByte(byte);
      if (PortDeviceGone()) return StopForGoneDevice(image);
      DelayMs(5);
      dump.byteSent(++sent);
    }
    image.Close();
  }

  DelayMs(10);
  SetRTS(1);
  DelayMs(100);
  SetDTR(0);
  DelayMs(100);
  SetRTS(0);
  DelayMs(100);
  const bool gone = PortDeviceGone();
  ClosePort();
  return gone ? Outcome::DeviceGone : Outcome::Done;
}

}  // namespace upload
