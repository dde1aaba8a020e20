/*
 * Gathers the client library's functions as pointers, each typed with decltype from the library's
 * own declaration, so that a call through a wrong signature fails to compile. ClientLibrary::load
 * fills the table from a file loaded at run time, and the data layer calls through it instead of
 * linking the library.
 */
#pragma once

// Private to the data layer: the client library's functions, typed from its own header.
#include <mysql.h>

// Every pointer starts null. Once load returns, every field but get_socket is set, because a
// missing one makes load throw instead.
struct ClientApi
{
    decltype(&::mysql_server_init) server_init = nullptr;
    decltype(&::mysql_init) init = nullptr;
    decltype(&::mysql_options) options = nullptr;
    decltype(&::mysql_real_connect) real_connect = nullptr;
    decltype(&::mysql_close) close = nullptr;
    decltype(&::mysql_error) error = nullptr;
    // A member called errno could clash with the C library's errno, which may be a macro.
    decltype(&::mysql_errno) errnum = nullptr;
    decltype(&::mysql_ping) ping = nullptr;
    decltype(&::mysql_real_query) real_query = nullptr;
    decltype(&::mysql_store_result) store_result = nullptr;
    decltype(&::mysql_free_result) free_result = nullptr;
    decltype(&::mysql_num_fields) num_fields = nullptr;
    decltype(&::mysql_num_rows) num_rows = nullptr;
    decltype(&::mysql_fetch_fields) fetch_fields = nullptr;
    decltype(&::mysql_fetch_row) fetch_row = nullptr;
    decltype(&::mysql_fetch_lengths) fetch_lengths = nullptr;
    decltype(&::mysql_field_count) field_count = nullptr;
    decltype(&::mysql_affected_rows) affected_rows = nullptr;
    decltype(&::mysql_autocommit) autocommit = nullptr;
    decltype(&::mysql_real_escape_string) real_escape_string = nullptr;
    decltype(&::mysql_stmt_init) stmt_init = nullptr;
    decltype(&::mysql_stmt_prepare) stmt_prepare = nullptr;
    decltype(&::mysql_stmt_bind_param) stmt_bind_param = nullptr;
    decltype(&::mysql_stmt_execute) stmt_execute = nullptr;
    decltype(&::mysql_stmt_close) stmt_close = nullptr;
    decltype(&::mysql_stmt_error) stmt_error = nullptr;
    decltype(&::mysql_stmt_errno) stmt_errno = nullptr;
    decltype(&::mysql_stmt_affected_rows) stmt_affected_rows = nullptr;
    decltype(&::mysql_stmt_insert_id) stmt_insert_id = nullptr;
    decltype(&::mysql_stmt_field_count) stmt_field_count = nullptr;
    decltype(&::mysql_stmt_bind_result) stmt_bind_result = nullptr;
    decltype(&::mysql_stmt_fetch) stmt_fetch = nullptr;
    decltype(&::mysql_stmt_free_result) stmt_free_result = nullptr;
    decltype(&::mysql_stmt_store_result) stmt_store_result = nullptr;
    decltype(&::mysql_stmt_num_rows) stmt_num_rows = nullptr;
    // Gives the server's id for the session, which Connection passes to KILL CONNECTION when a
    // call is cancelled.
    decltype(&::mysql_thread_id) thread_id = nullptr;
    // Not in every client library: without it a cancelled wait ends through the server alone.
    decltype(&::mysql_get_socket) get_socket = nullptr;
};
