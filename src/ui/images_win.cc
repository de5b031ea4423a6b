#include "ui/images_win.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cctype>

#include "ui/text_win.h"

namespace {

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
  static IWICImagingFactory* factory = [] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* f = nullptr;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&f));
    return f;
  }();
  return factory;
}

UniqueBitmap Decode(const std::string& resourceName, int targetSize) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceW(module, Widen(resourceName).c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  IWICImagingFactory* factory = Factory();
  if (!resource || !factory) return nullptr;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* data = LockResource(loaded);
  const DWORD size = SizeofResource(module, resource);
  if (!data || !size) return nullptr;

  IWICStream* rawStream = nullptr;
  if (FAILED(factory->CreateStream(&rawStream))) return nullptr;
  ComPtr<IWICStream> stream(rawStream);
  if (FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), size))) return nullptr;
  IWICBitmapDecoder* rawDecoder = nullptr;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &rawDecoder))) {
    return nullptr;
  }
  ComPtr<IWICBitmapDecoder> decoder(rawDecoder);
  IWICBitmapFrameDecode* rawFrame = nullptr;
  if (FAILED(decoder->GetFrame(0, &rawFrame))) return nullptr;
  ComPtr<IWICBitmapFrameDecode> frame(rawFrame);

  IWICBitmapSource* source = frame.get();
  ComPtr<IWICBitmapScaler> scaler;
  UINT width = 0, height = 0;
  frame->GetSize(&width, &height);
  if (static_cast<int>(width) != targetSize) {
    IWICBitmapScaler* rawScaler = nullptr;
    if (SUCCEEDED(factory->CreateBitmapScaler(&rawScaler))) {
      scaler.reset(rawScaler);
      if (SUCCEEDED(scaler->Initialize(frame.get(), targetSize, targetSize, WICBitmapInterpolationModeFant))) {
        source = scaler.get();
        width = height = static_cast<UINT>(targetSize);
      }
    }
  }
  IWICFormatConverter* rawConverter = nullptr;
  if (FAILED(factory->CreateFormatConverter(&rawConverter))) return nullptr;
  ComPtr<IWICFormatConverter> converter(rawConverter);
  if (FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), -static_cast<LONG>(height), 1, 32, BI_RGB,
                    0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits)))) {
    return nullptr;
  }
  return bitmap;
}

}  // namespace

UniqueBitmap LoadImageForDpi(const std::string& baseName, int size96, int dpi) {
  const int target = std::max(1, MulDiv(size96, dpi > 0 ? dpi : 96, 96));
  // The drawn size that equals the target, else the smallest larger one, else the largest.
  int chosen = kDrawnSizes[std::size(kDrawnSizes) - 1];
  for (int drawn : kDrawnSizes) {
    if (drawn >= target) {
      chosen = drawn;
      break;
    }
  }
  std::string name = baseName + "_" + std::to_string(chosen);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return Decode(name, target);
}

void DrawImage(HDC dc, HBITMAP image, int x, int y) {
  BITMAP info{};
  if (!image || !GetObjectW(image, sizeof info, &info)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight, blend);
  SelectObject(memory, old);
  DeleteDC(memory);
}
