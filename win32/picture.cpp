// SPDX-License-Identifier: MIT
#include "picture.h"

#include <cstring>

namespace veltrane::win32 {

Picture::~Picture() {
  if (picture_) picture_->Release();
}

bool Picture::load_resource(HMODULE module, int id) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return false;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL resource = LoadResource(module, found);
  const void* bytes = resource ? LockResource(resource) : nullptr;
  if (!bytes || size == 0) return false;

  // OLE reads from a stream over movable memory of its own.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return false;
  void* target = GlobalLock(copy);
  if (!target) {
    GlobalFree(copy);
    return false;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(copy);

  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
    GlobalFree(copy);
    return false;
  }
  IPicture* picture = nullptr;
  const HRESULT status = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, __uuidof(IPicture),
                                        reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(status) || !picture) return false;
  if (picture_) picture_->Release();
  picture_ = picture;
  return true;
}

void Picture::draw(HDC dc, const RECT& box) const {
  if (!picture_) return;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  // The source rectangle runs bottom-up in HIMETRIC.
  picture_->Render(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, height,
                   width, -height, nullptr);
}

}  // namespace veltrane::win32
