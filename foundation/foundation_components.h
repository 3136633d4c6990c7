// The foundation types content can name: the object pool and its companion.
#pragma once

namespace QuilResources::QuilUtils {

void RegisterFoundationComponents();

}  // namespace QuilResources::QuilUtils
