local n, rounds = 20000, 100
local buf = {}
for i = 1, n do
    buf[#buf + 1] = "lorem ipsum dolor sit amet "
    if i % 7 == 0 then buf[#buf + 1] = "needle " end
end
local hay = table.concat(buf)
local found, total = 0, 0
for r = 1, rounds do
    local pos = string.find(hay, "needle", 1, true)
    while pos do
        local piece = string.sub(hay, pos, pos + 11)
        found = found + 1; total = total + #piece
        pos = string.find(hay, "needle", pos + 1, true)
    end
    local copy = string.sub(hay, 1) .. ""
    total = total + #copy
end
print("search " .. #hay .. " " .. found .. " " .. total)
