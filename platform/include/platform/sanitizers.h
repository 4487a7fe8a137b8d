#pragma once

// Which sanitizers this file is compiled with, asked the same way whatever the compiler:
// g++ defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang answers __has_feature.
// Each of KYX_ADDRESS_SANITIZER and KYX_THREAD_SANITIZER is 1 or 0.

#if defined(__SANITIZE_ADDRESS__)
#define KYX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KYX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KYX_ADDRESS_SANITIZER
#define KYX_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define KYX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KYX_THREAD_SANITIZER 1
#endif
#endif
#ifndef KYX_THREAD_SANITIZER
#define KYX_THREAD_SANITIZER 0
#endif
