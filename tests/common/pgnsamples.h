#pragma once

// Games as files hold them, for the tests of opening and listing them.

// Three short games; the second has an illegal knight move at Black's second move.
inline const char* const ThreeGames =
    "[Event \"Club\"]\n[Date \"2024.03.01\"]\n[White \"Ann\"]\n"
    "[Black \"Bob\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 "
    "4. Qxf7# 1-0\n\n"
    "[Event \"Club\"]\n[White \"Cid\"]\n[Black \"Dee\"]\n"
    "[Result \"*\"]\n\n1. d4 d5 2. c4 Nd4 *\n\n"
    "[Event \"Open\"]\n[Date \"2024.03.02\"]\n[White \"M\xC3\xBCller\"]\n"
    "[Black \"Eve\"]\n[Result \"1/2-1/2\"]\n\n1. Nf3 Nf6 1/2-1/2\n";
