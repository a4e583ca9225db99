local n, rounds = 200000, 2
local x, sum = 42, 0
for r = 1, rounds do
    local b = {}
    for i = 1, n do x = x * 16807 % 2147483647; b[#b + 1] = x end
    table.sort(b)
    for i = 1, n, 1000 do sum = sum + b[i] end
    sum = sum + b[1] + b[n]
end
print("sort " .. n .. " " .. rounds .. " " .. sum)
