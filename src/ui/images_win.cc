/*
 * Loads the program's embedded pictures through WIC: the resource is found, decoded from memory,
 * scaled when its size differs from the target, converted to 32-bit premultiplied BGRA and copied
 * into a top-down DIB section. LoadPicture picks which drawn size to decode and LoadImageForDpi
 * first turns a 96-dpi size into pixels; DrawImage blends the result onto a device context. The
 * WIC factory is created on the first call, in the calling thread's apartment.
 */
#include "ui/images_win.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cctype>

#include "ui/text_win.h"

namespace {

// Ascending, as LoadPicture's first-fit search needs.
constexpr int kDrawnSizes[] = {16, 20, 24, 32, 48};

template <typename T>
struct ComRelease {
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease<T>>;

IWICImagingFactory* Factory() {
  // Created once; if creation fails the null is kept, and every later decode returns empty.
  static IWICImagingFactory* factory = [] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* f = nullptr;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&f));
    return f;
  }();
  return factory;
}

}  // namespace

UniqueBitmap DecodePictureResource(const std::string& resourceName, int width, int height) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceW(module, Widen(resourceName).c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  IWICImagingFactory* factory = Factory();
  if (!resource || !factory || width <= 0 || height <= 0) return nullptr;
  const void* data = LockResource(LoadResource(module, resource));
  const DWORD size = SizeofResource(module, resource);
  if (!data || !size) return nullptr;

  IWICStream* rawStream = nullptr;
  if (FAILED(factory->CreateStream(&rawStream))) return nullptr;
  ComPtr<IWICStream> stream(rawStream);
  // The stream reads the locked resource bytes in place, without a copy.
  if (FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), size))) return nullptr;
  IWICBitmapDecoder* rawDecoder = nullptr;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &rawDecoder))) {
    return nullptr;
  }
  ComPtr<IWICBitmapDecoder> decoder(rawDecoder);
  IWICBitmapFrameDecode* rawFrame = nullptr;
  // Only the first frame of the picture is used.
  if (FAILED(decoder->GetFrame(0, &rawFrame))) return nullptr;
  ComPtr<IWICBitmapFrameDecode> frame(rawFrame);

  IWICBitmapSource* source = frame.get();
  ComPtr<IWICBitmapScaler> scaler;
  UINT drawnWidth = 0, drawnHeight = 0;
  frame->GetSize(&drawnWidth, &drawnHeight);
  // A scaler only when the drawn size differs from the target; Fant interpolation suits the usual
  // case of scaling down.
  if (static_cast<int>(drawnWidth) != width || static_cast<int>(drawnHeight) != height) {
    IWICBitmapScaler* rawScaler = nullptr;
    if (FAILED(factory->CreateBitmapScaler(&rawScaler))) return nullptr;
    scaler.reset(rawScaler);
    if (FAILED(scaler->Initialize(frame.get(), static_cast<UINT>(width), static_cast<UINT>(height),
                                  WICBitmapInterpolationModeFant))) {
      return nullptr;
    }
    source = scaler.get();
  }
  IWICFormatConverter* rawConverter = nullptr;
  if (FAILED(factory->CreateFormatConverter(&rawConverter))) return nullptr;
  ComPtr<IWICFormatConverter> converter(rawConverter);
  if (FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
    return nullptr;
  }
  BITMAPINFO info{};
  // A negative height makes the DIB top-down, matching the row order WIC copies; 32-bit rows need
  // no padding, so the stride is width * 4.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const UINT stride = static_cast<UINT>(width) * 4;
  if (!bitmap || FAILED(converter->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                                              static_cast<BYTE*>(bits)))) {
    return nullptr;
  }
  return bitmap;
}

UniqueBitmap LoadPicture(const std::string& baseName, std::span<const int> drawnWidths, int width, int height) {
  if (drawnWidths.empty()) return nullptr;
  // Example with 16, 20, 24, 32, 48: width 30 picks 32; width 60 fits none, so the largest, 48, is
  // kept and scaled up.
  int chosen = drawnWidths.back();
  for (int drawn : drawnWidths) {
    if (drawn >= width) {
      chosen = drawn;
      break;
    }
  }
  std::string name = baseName + "_" + std::to_string(chosen);
  // Resource names are upper case: "menu_help" at 32 becomes "MENU_HELP_32".
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return DecodePictureResource(name, width, height);
}

UniqueBitmap LoadImageForDpi(const std::string& baseName, int size96, int dpi) {
  // 16 at 144 dpi gives MulDiv(16, 144, 96) = 24; a DPI of 0 counts as 96, and the result is at
  // least 1.
  const int target = std::max(1, MulDiv(size96, dpi > 0 ? dpi : 96, 96));
  return LoadPicture(baseName, kDrawnSizes, target, target);
}

void DrawImage(HDC dc, HBITMAP image, int x, int y) {
  BITMAP info{};
  if (!image || !GetObjectW(image, sizeof info, &info)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image);
  // AC_SRC_ALPHA with a constant alpha of 255 blends by each pixel's own alpha, which needs
  // premultiplied pixels such as DecodePictureResource produces.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight, blend);
  SelectObject(memory, old);
  DeleteDC(memory);
}
