/*
 * Turns an errno value into a message. A switch maps the error numbers that file operations
 * commonly meet to fixed Russian phrases, and SystemErrorText falls back to strerror for any
 * number the switch does not list. The phrases are string literals with static storage, so
 * returning them as raw pointers needs no ownership. A null pointer is the switch's way of saying
 * it has no wording of its own.
 */
#include "base/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace kw {
namespace {

// EAGAIN and EWOULDBLOCK, ENOTSUP and EOPNOTSUPP are one number each on Linux.
const char* RussianText(int err) {
    // Only one name of each shared pair is listed, because a second case label with the same value
    // would be a duplicate and would not compile.
    switch (err) {
        case ENOENT:
            return "файл или папка не существует";
        case EACCES:
            return "нет прав доступа";
        case EPERM:
            return "операция не разрешена";
        case EROFS:
            return "файловая система доступна только для чтения";
        case ENOSPC:
            return "на диске не осталось места";
        case EDQUOT:
            return "превышена дисковая квота";
        case EISDIR:
            return "это папка, а не файл";
        case ENOTDIR:
            return "часть пути не является папкой";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case EEXIST:
            return "файл уже существует";
        case ENOTEMPTY:
            return "папка не пуста";
        case EIO:
            return "ошибка ввода-вывода";
        case EFBIG:
            return "файл слишком велик";
        case ELOOP:
            return "слишком много уровней символических ссылок";
        case ETXTBSY:
            return "файл занят выполняемой программой";
        case EBUSY:
            return "устройство или ресурс занято";
        case EBADF:
            return "неверный дескриптор файла";
        case EPIPE:
            return "читающая сторона канала закрыта";
        case EAGAIN:
            return "ресурс временно недоступен";
        case EINTR:
            return "операция прервана";
        case EINVAL:
            return "недопустимый аргумент";
        case ENOMEM:
            return "недостаточно памяти";
        case EMFILE:
            return "программа открыла слишком много файлов";
        case ENFILE:
            return "в системе открыто слишком много файлов";
        case EXDEV:
            return "файл нельзя перенести на другую файловую систему";
        case ENXIO:
            return "нет такого устройства или адреса";
        case ENODEV:
            return "нет такого устройства";
        case ENOTSUP:
            return "операция не поддерживается";
        case ESTALE:
            return "устаревший дескриптор сетевого файла";
        case ETIMEDOUT:
            return "время ожидания истекло";
        default:
            // Null sends SystemErrorText to the system's text, and any unlisted number, 0
            // included, takes this path.
            return nullptr;
    }
}

}  // namespace

std::string SystemErrorText(int err) {
    if (const char* text = RussianText(err)) {
        return text;
    }
    // The text comes from the C library in the current locale, so it need not be Russian. It is
    // copied into the string at once, since a later strerror call may overwrite the buffer it
    // points to.
    return std::strerror(err);
}

}  // namespace kw
